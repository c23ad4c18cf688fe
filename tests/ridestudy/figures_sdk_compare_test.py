"""Best efforts and normalized power of the real recordings: ours (ride_figures) beside
the same figures worked out here, plainly, from the FIT SDK's records."""
import csv
import glob
import io
import json
import os
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "import", "data")
SDK_DECODE = os.path.join(HERE, "..", "import", "sdk_decode.mjs")
RIDE_FIGURES = os.environ["RIDE_FIGURES"]
VLTRLOG = os.environ["VLTRLOG"]
FIT_EPOCH = 631065600  # 1989-12-31 00:00 UTC in Unix seconds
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


class KeptRecordingStudied(unittest.TestCase):
    """vltrlog --ride of an imported ride: its laps, normalized power and best efforts as the
    SDK's records and laps give them."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vltr-study-")
        self.env = dict(os.environ, TZ="UTC", VLTR_SOUND="off", VLTR_TODAY="01-01-2014")
        subprocess.run([VLTRLOG, "--init", os.path.join(self.dir, "log")], check=True,
                       capture_output=True, env=self.env)
        self.log = os.path.join(self.dir, "log")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def run_log(self, *args):
        return subprocess.run([VLTRLOG, *args], cwd=self.log, capture_output=True, text=True,
                              env=self.env)

    def test_laps_and_power_figures_of_an_imported_ride(self):
        path = os.path.join(DATA, "Edge810-Vector-2013-08-16-15-35-10.fit")
        self.assertEqual(self.run_log("--import", "--quiet", path).returncode, 0)
        out = self.run_log("--ride", "2013-08-16", "--csv")
        self.assertEqual(out.returncode, 0, out.stderr)
        rows = {r["name"]: r["value"] for r in csv.DictReader(io.StringIO(out.stdout))}
        decoded = json.loads(subprocess.run(["node", SDK_DECODE, path], check=True, capture_output=True,
                                            text=True).stdout)
        laps = decoded["lap"]
        n, power, hr = grid([r for r in decoded["record"] if "timestamp" in r])
        self.assertEqual(int(rows["laps"]), len(laps))
        self.assertAlmostEqual(float(rows["np_w"]), normalized_power(power), delta=0.05)
        for name, w in (("best_power_5s_w", 5), ("best_power_1min_w", 60), ("best_power_5min_w", 300),
                        ("best_power_20min_w", 1200), ("best_power_60min_w", 3600)):
            self.assertAlmostEqual(float(rows[name]), best_mean(power, w), delta=0.05, msg=name)
        self.assertAlmostEqual(float(rows["best_hr_20min_bpm"]), best_hr(hr), delta=0.05)
        self.assertEqual(rows["load_from"], "ride time and effort")  # no threshold is set
        self.assertEqual(rows["tss"], "")
        # The lap table of the view: each lap's timer time and miles as the SDK's laps give.
        text = self.run_log("--ride", "08-16-2013").stdout.splitlines()
        start = next(i for i, l in enumerate(text) if l.startswith(" Lap "))
        for k, lap in enumerate(laps):
            cols = text[start + 1 + k].split()
            self.assertEqual(int(cols[0]), k + 1)
            secs = round(lap["totalTimerTime"])
            self.assertEqual(cols[1], "%d:%02d:%02d" % (secs // 3600, secs // 60 % 60, secs % 60))
            self.assertEqual(cols[2], "%.2f" % (lap["totalDistance"] / 1609.344))

    def test_a_threshold_of_the_day_gives_intensity_and_stress(self):
        path = os.path.join(DATA, "Edge810-Vector-2013-08-16-15-35-10.fit")
        self.assertEqual(self.run_log("--import", "--quiet", path).returncode, 0)
        with open(os.path.join(self.log, "THRESHLD.TXT"), "w", newline="") as f:
            f.write("01-01-2013 300 0\r\n09-01-2013 200 0\r\n")
        rows = {r["name"]: r["value"] for r in csv.DictReader(io.StringIO(self.run_log("--ride", "2013-08-16", "--csv").stdout))}
        np_w = float(rows["np_w"])
        self.assertAlmostEqual(float(rows["if"]), np_w / 300, delta=0.001)
        hours = int(rows["elapsed_time_s"]) / 3600
        self.assertEqual(rows["load_from"], "power")
        self.assertGreater(float(rows["tss"]), 0)
        self.assertAlmostEqual(float(rows["tss"]), float(rows["load"]), delta=0.01)
        self.assertLess(abs(float(rows["tss"]) - hours * (np_w / 300) ** 2 * 100), 5)

    def test_a_damaged_catalogue_is_told_and_the_rides_keep_their_fields(self):
        path = os.path.join(DATA, "Edge810-Vector-2013-08-16-15-35-10.fit")
        self.assertEqual(self.run_log("--import", "--quiet", path).returncode, 0)
        catalogue = next(os.path.join(self.log, "TRACKS", f) for f in os.listdir(os.path.join(self.log, "TRACKS"))
                         if f.upper() == "CATALOG.TXT")
        with open(catalogue, "w") as f:
            f.write("not a catalogue\n")
        out = self.run_log("--ride", "2013-08-16")
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertIn("the rides are studied from their fields", out.stderr)
        self.assertIn("No recording is kept for this ride", out.stdout)

    def test_a_damaged_threshold_file_is_told(self):
        with open(os.path.join(self.log, "THRESHLD.TXT"), "w") as f:
            f.write("someday 300\n")
        out = self.run_log("--load", "01-01-2013", "01-02-2013")
        self.assertEqual(out.returncode, 1)
        self.assertIn("THRESHLD.TXT is damaged: line 1", out.stderr)


if __name__ == "__main__":
    unittest.main()
