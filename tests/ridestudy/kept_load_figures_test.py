"""The loads of rides with kept recordings: from the figures the import keeps beside each
recording, equal to the loads the recordings give when read; figures of another kind (or
none, as older logbooks have them) are not taken, and the next import of the file gives
them; and reading the loads writes nothing to the logbook."""
import csv
import hashlib
import io
import os
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "import", "data")
VLTRLOG = os.environ["VLTRLOG"]
POWER_RIDE = os.path.join(DATA, "Edge810-Vector-2013-08-16-15-35-10.fit")


def heart_rate_tcx():
    """Forty minutes on 2013-08-18 with heart rate and no power."""
    points = "".join(
        "<Trackpoint><Time>2013-08-18T08:%02d:%02dZ</Time><DistanceMeters>%d</DistanceMeters>"
        "<HeartRateBpm><Value>%d</Value></HeartRateBpm></Trackpoint>" % (s // 60, s % 60, s * 6, 120 + s % 45)
        for s in range(0, 2400, 3))
    return ("<TrainingCenterDatabase><Activities><Activity Sport='Biking'><Id>2013-08-18T08:00:00Z</Id>"
            "<Lap StartTime='2013-08-18T08:00:00Z'><TotalTimeSeconds>2400</TotalTimeSeconds>"
            "<DistanceMeters>14400</DistanceMeters><Track>" + points +
            "</Track></Lap></Activity></Activities></TrainingCenterDatabase>")


def plain_gpx():
    """Half an hour on 2013-08-20 with positions only."""
    points = "".join(
        "<trkpt lat='%.5f' lon='-123.1'><time>2013-08-20T09:%02d:%02dZ</time></trkpt>" % (49 + s * 0.00005, s // 60, s % 60)
        for s in range(0, 1800, 5))
    return ("<gpx version='1.1' creator='test'><trk><type>cycling</type><trkseg>" + points +
            "</trkseg></trk></gpx>")


class KeptLoadFigures(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vltr-figures-")
        self.env = dict(os.environ, TZ="UTC", VLTR_SOUND="off", VLTR_TODAY="08-31-2013")
        self.log = os.path.join(self.dir, "log")
        subprocess.run([VLTRLOG, "--init", self.log], check=True, capture_output=True, env=self.env)
        with open(os.path.join(self.log, "THRESHLD.TXT"), "w", newline="") as f:
            f.write("01-01-1900 250 165\r\n")
        self.files = [POWER_RIDE]
        for name, text in (("hr.tcx", heart_rate_tcx()), ("plain.gpx", plain_gpx())):
            path = os.path.join(self.dir, name)
            with open(path, "w") as f:
                f.write(text)
            self.files.append(path)
        self.import_all()
        self.catalogue = os.path.join(self.log, "TRACKS", "CATALOG.TXT")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def run_log(self, *args):
        out = subprocess.run([VLTRLOG, *args], cwd=self.log, capture_output=True, text=True, env=self.env)
        self.assertEqual(out.returncode, 0, out.stderr)
        return out

    def import_all(self):
        self.run_log("--import", "--quiet", *self.files)

    def loads(self):
        return self.run_log("--load", "08-16-2013", "08-21-2013", "--csv").stdout

    def catalogue_lines(self):
        with open(self.catalogue, newline="") as f:
            return f.read().split("\r\n")

    def rewrite_figures(self, figures):
        """Every entry's figures replaced by `figures` (None: taken off, as older logbooks are)."""
        lines = self.catalogue_lines()
        out = [lines[0]]
        for line in lines[1:]:
            if line:
                words = line.split(" ")[:8]
                out.append(" ".join(words + ([figures] if figures else [])))
        with open(self.catalogue, "w", newline="") as f:
            f.write("\r\n".join(out) + "\r\n")

    def test_kept_figures_give_the_loads_of_the_read_recordings(self):
        entries = [l for l in self.catalogue_lines()[1:] if l]
        self.assertEqual(len(entries), 3)
        self.assertTrue(all(" L1 " in l for l in entries), entries)
        kept = self.loads()
        # Each ride's load as the view works it out from its recording read whole.
        sources = {}
        for day in ("2013-08-16", "2013-08-18", "2013-08-20"):
            rows = {r["name"]: r["value"] for r in csv.DictReader(io.StringIO(self.run_log("--ride", day, "--csv").stdout))}
            sources[day] = rows["load_from"]
            day_row = next(r for r in csv.DictReader(io.StringIO(kept)) if r["date"] == day)
            self.assertAlmostEqual(float(day_row["load"]), float(rows["load"]), delta=0.051, msg=day)
        self.assertEqual(sources, {"2013-08-16": "power", "2013-08-18": "heart rate",
                                   "2013-08-20": "ride time and effort"})
        # Figures not taken: none, another kind's, damaged ones. The recordings are read instead.
        for figures in (None, "L9 36000 999 99999999999", "L1 600 many -"):
            self.rewrite_figures(figures)
            self.assertEqual(self.loads(), kept, figures)

    def test_a_recording_kept_without_figures_gets_them_at_its_next_import(self):
        kept = self.loads()
        self.rewrite_figures(None)
        self.import_all()
        entries = [l for l in self.catalogue_lines()[1:] if l]
        self.assertEqual(len(entries), 3)
        self.assertTrue(all(" L1 " in l for l in entries), entries)
        self.assertEqual(self.loads(), kept)

    def test_the_loads_come_from_the_figures_without_reading_the_recordings(self):
        kept = self.loads()
        tracks = os.path.join(self.log, "TRACKS")
        for root, _, names in os.walk(tracks):
            for n in names:
                if n.endswith(".gz"):
                    with open(os.path.join(root, n), "wb") as f:
                        f.write(b"not a recording")
        self.assertEqual(self.loads(), kept)

    def test_readers_write_nothing_to_the_logbook(self):
        def state():
            out = {}
            for root, dirs, names in os.walk(self.log):
                for n in dirs + names:
                    p = os.path.join(root, n)
                    st = os.lstat(p)
                    digest = ""
                    if os.path.isfile(p):
                        with open(p, "rb") as f:
                            digest = hashlib.sha256(f.read()).hexdigest()
                    out[os.path.relpath(p, self.log)] = (st.st_size, st.st_mtime_ns, digest)
            return out

        for figures in ("kept", None):
            if figures is None:
                self.rewrite_figures(None)
            before = state()
            self.loads()
            self.run_log("--load")
            self.run_log("--ride", "2013-08-18")
            self.assertEqual(state(), before, figures)


if __name__ == "__main__":
    unittest.main()
