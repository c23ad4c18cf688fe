"""Every sample FIT file decoded by our decoder (fit_dump) and by the FIT protocol's
JavaScript SDK (sdk_decode.mjs): the same records, laps, sessions and file and device
messages, field by field, for every field our decoder reads."""
import glob
import json
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
FIT_DUMP = os.environ["FIT_DUMP"]
SDK = os.path.join(HERE, "node_modules", "@garmin", "fitsdk")
GROUPS = ("fileId", "deviceInfo", "record", "lap", "session")


def ours(path):
    return json.loads(subprocess.run([FIT_DUMP, path], check=True, capture_output=True,
                                     text=True).stdout)


def theirs(path):
    out = subprocess.run(["node", os.path.join(HERE, "sdk_decode.mjs"), path], check=True,
                         capture_output=True, text=True).stdout
    return json.loads(out)


def same(a, b):
    if isinstance(a, list) or isinstance(b, list):
        a = a if isinstance(a, list) else [a]
        b = b if isinstance(b, list) else [b]
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    if isinstance(a, str) or isinstance(b, str):
        return a == b
    return abs(a - b) <= 1e-6 * max(1.0, abs(a), abs(b))


class SameAsTheSdk(unittest.TestCase):
    def test_every_sample(self):
        files = sorted(glob.glob(os.path.join(HERE, "data", "*.fit")))
        self.assertGreaterEqual(len(files), 2)
        for path in files:
            with self.subTest(os.path.basename(path)):
                mine, sdk = ours(path), theirs(path)
                self.assertEqual(mine["error"], "")
                self.assertEqual(sdk["errors"], [])
                self.assertTrue(sdk["crcOk"])
                self.assertGreater(len(mine["record"]), 0)
                for group in GROUPS:
                    self.assertEqual(len(mine[group]), len(sdk[group]), group)
                    for i, (m, s) in enumerate(zip(mine[group], sdk[group])):
                        for name, value in m.items():
                            self.assertIn(name, s, f"{group} {i}: {name} only in ours")
                            self.assertTrue(same(value, s[name]),
                                            f"{group} {i} {name}: ours {value}, the SDK's {s[name]}")


if __name__ == "__main__":
    if not os.path.isdir(SDK):
        print("the FIT SDK is not installed (tools/install-deps.sh): comparison skipped")
        sys.exit(77)
    unittest.main(verbosity=2)
