"""Every sample FIT file and every whole FIT file of the corpus decoded by our decoder
(fit_dump) and by the FIT protocol's JavaScript SDK (sdk_decode.mjs): the same records,
laps, sessions and file and device messages, field by field, for every field our decoder
reads."""
import glob
import gzip
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
FIT_DUMP = os.environ["FIT_DUMP"]
SDK = os.path.join(HERE, "node_modules", "@garmin", "fitsdk")
GROUPS = ("fileId", "deviceInfo", "record", "lap", "session")


def recordings():
    """The FIT files, the corpus's gzipped ones unpacked into a temporary folder."""
    files = sorted(glob.glob(os.path.join(HERE, "data", "*.fit")))
    files += sorted(glob.glob(os.path.join(HERE, "corpus", "*", "*.fit")))
    unpacked = tempfile.mkdtemp(prefix="vltr-fit-")
    for path in sorted(glob.glob(os.path.join(HERE, "corpus", "*", "*.fit.gz"))):
        target = os.path.join(unpacked, os.path.basename(path)[:-3])
        with open(path, "rb") as f, open(target, "wb") as out:
            out.write(gzip.decompress(f.read()))
        files.append(target)
    return files


def ours(path):
    return json.loads(subprocess.run([FIT_DUMP, path], check=True, capture_output=True, text=True,
                                     errors="replace").stdout)


def theirs(path):
    """The SDK's reading; a file it gives up on counts as damaged."""
    r = subprocess.run(["node", os.path.join(HERE, "sdk_decode.mjs"), path], capture_output=True,
                       text=True, errors="replace")
    if r.returncode != 0:
        return {"errors": [r.stderr.strip().splitlines()[-1] if r.stderr.strip() else "failed"], "crcOk": False}
    return json.loads(r.stdout)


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
        for path in recordings():
            with self.subTest(os.path.basename(path)):
                mine, sdk = ours(path), theirs(path)
                if sdk["errors"] or not sdk["crcOk"]:
                    continue  # a damaged file: what ours makes of it is the import's tests' concern
                self.assertEqual(mine["error"], "")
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
