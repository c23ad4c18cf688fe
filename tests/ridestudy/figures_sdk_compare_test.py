"""Best efforts and normalized power of the real recordings: ours (ride_figures) beside
the same figures worked out here, plainly, from the FIT SDK's records."""
import glob
import json
import os
import subprocess
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "import", "data")
SDK_DECODE = os.path.join(HERE, "..", "import", "sdk_decode.mjs")
RIDE_FIGURES = os.environ["RIDE_FIGURES"]
WINDOWS = (5, 60, 300, 1200, 3600)


def sdk_records(path):
    out = subprocess.run(["node", SDK_DECODE, path], check=True, capture_output=True, text=True)
    return [r for r in json.loads(out.stdout)["record"] if "timestamp" in r]


def grid(records):
    """One slot a second from the first record to the last: power 0 and heart rate None
    where no record falls; the last record of a second wins."""
    first = min(r["timestamp"] for r in records)
    last = max(r["timestamp"] for r in records)
    n = int(last - first) + 1
    power, hr = [0] * n, [None] * n
    for r in records:
        i = int(r["timestamp"] - first)
        if "power" in r:
            power[i] = max(0, r["power"])
        if "heartRate" in r:
            hr[i] = r["heartRate"]
    has_power = any("power" in r for r in records)
    has_hr = any("heartRate" in r for r in records)
    return n, power if has_power else None, hr if has_hr else None


def best_mean(values, window):
    if values is None or len(values) < window:
        return None
    prefix = [0]
    for v in values:
        prefix.append(prefix[-1] + v)
    return max(prefix[i + window] - prefix[i] for i in range(len(values) - window + 1)) / window


def best_hr(hr, window=1200):
    if hr is None or len(hr) < window:
        return None
    best = None
    for i in range(len(hr) - window + 1):
        part = [v for v in hr[i:i + window] if v is not None]
        if len(part) >= 0.9 * window:
            mean = sum(part) / len(part)
            best = mean if best is None else max(best, mean)
    return best


def normalized_power(power):
    if power is None or len(power) < 30:
        return None
    rolling = [sum(power[i - 29:i + 1]) / 30 for i in range(29, len(power))]
    return (sum(x ** 4 for x in rolling) / len(rolling)) ** 0.25


def close(a, b):
    if a is None or b is None:
        return a is None and b is None
    return abs(a - b) <= 1e-6 * max(1.0, abs(a))


class FiguresOfRealRecordings(unittest.TestCase):
    def test_every_sample_recording(self):
        files = sorted(glob.glob(os.path.join(DATA, "*.fit")))
        self.assertGreaterEqual(len(files), 2)
        with_power = 0
        for path in files:
            with self.subTest(os.path.basename(path)):
                records = sdk_records(path)
                n, power, hr = grid(records)
                ours = json.loads(subprocess.run([RIDE_FIGURES, path], check=True, capture_output=True,
                                                 text=True).stdout)
                self.assertEqual(ours["seconds"], n)
                for w, mine in zip(WINDOWS, ours["best_power"]):
                    self.assertTrue(close(mine, best_mean(power, w)), (w, mine, best_mean(power, w)))
                self.assertTrue(close(ours["np"], normalized_power(power)), (ours["np"], normalized_power(power)))
                # Windows of 20 minutes over an hour's records are slow in plain Python: the
                # heart rate is checked on the recordings up to two hours.
                if n <= 7200:
                    self.assertTrue(close(ours["best_hr_20min"], best_hr(hr)), (ours["best_hr_20min"], best_hr(hr)))
                with_power += power is not None
        self.assertGreaterEqual(with_power, 1)


if __name__ == "__main__":
    unittest.main()
