"""vltrlog --import over real recordings, checked against figures worked out here from
their track points (with the FIT SDK for FIT files, ElementTree for TCX and GPX); the
imported rides in the ride form, a report and the monthly summary; and vltrlog --export
read back with Python's csv module."""
import csv
import fcntl
import io
import json
import math
import os
import shutil
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET
from datetime import datetime

VLTRLOG = os.environ["VLTRLOG"]
RECAPGEN = os.path.join(os.path.dirname(VLTRLOG), "recapgen")
VLRPT = os.path.join(os.path.dirname(VLTRLOG), "vlrpt")
SHARE = os.environ["VLTR_SHARE_DIR"]
HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "data")
SDK = os.path.join(HERE, "node_modules", "@garmin", "fitsdk")
TZ = "America/Denver"
FIT_EPOCH = 631065600
SEMICIRCLE = 180 / 2**31

# (file, how its device averages power, tolerance of the average power). Devices are set
# to count the seconds without pedalling or not ("nonzero"), and one counts its sensor's
# dropouts as zero; the two-minute ride's device average leaves out seconds that its
# records show, which is 2 % of so short a ride.
SAMPLES = [
    ("Edge810-Vector-2013-08-16-15-35-10.fit", "with zeros", 0.02),
    ("elemnt-bolt-no-application-id-inside-developer-data-id.fit", "dropouts as zero", 0.03),
    ("garmin-edge-820-bike.fit", "with zeros", 0.02),
    ("sample-activity-indoor-trainer.fit", "with zeros", 0.02),
    ("garmin_connect.tcx", "nonzero", 0.02),
    ("run.gpx", "with zeros", 0.02),
]


def read(path, mode="rb"):
    with open(path, mode) as f:
        return f.read()


def haversine(a, b):
    r = math.pi / 180
    dlat, dlon = (b[0] - a[0]) * r, (b[1] - a[1]) * r
    h = math.sin(dlat / 2) ** 2 + math.cos(a[0] * r) * math.cos(b[0] * r) * math.sin(dlon / 2) ** 2
    return 2 * 6371008.8 * math.asin(min(1, math.sqrt(h)))


def iso(text):
    return datetime.fromisoformat(text.strip().replace("Z", "+00:00")).timestamp()


def local(name):
    """Tag name without its namespace."""
    return name.rsplit("}", 1)[-1]


def points_of(path):
    """Track points as dicts: t (unix seconds), pos (lat, lon), dist (m), power."""
    if path.endswith(".fit"):
        out = subprocess.run(["node", os.path.join(HERE, "sdk_decode.mjs"), path],
                             check=True, capture_output=True, text=True).stdout
        pts = []
        for r in json.loads(out)["record"]:
            p = {"t": r["timestamp"] + FIT_EPOCH, "dist": r.get("distance"), "power": r.get("power")}
            if "positionLat" in r and "positionLong" in r:
                p["pos"] = (r["positionLat"] * SEMICIRCLE, r["positionLong"] * SEMICIRCLE)
            pts.append(p)
        return pts
    pts = []
    for e in ET.parse(path).getroot().iter():
        if local(e.tag) not in ("Trackpoint", "trkpt"):
            continue
        p = {"dist": None, "power": None}
        for c in e.iter():
            tag = local(c.tag)
            if tag in ("Time", "time"):
                p["t"] = iso(c.text)
            elif tag == "DistanceMeters":
                p["dist"] = float(c.text)
            elif tag == "Watts":
                p["power"] = int(c.text)
            elif tag == "LatitudeDegrees":
                p["lat"] = float(c.text)
            elif tag == "LongitudeDegrees":
                p["pos"] = (p.pop("lat"), float(c.text))
        if "lat" in e.attrib:
            p["pos"] = (float(e.attrib["lat"]), float(e.attrib["lon"]))
        if "t" in p:
            pts.append(p)
    return pts


def figures(pts, power_rule):
    """What the track says: start, time from first to last point, miles, average power."""
    dists = [p["dist"] for p in pts if p["dist"] is not None]
    if dists:
        metres = dists[-1] - dists[0]
    else:
        pos = [p["pos"] for p in pts if "pos" in p]
        metres = sum(haversine(a, b) for a, b in zip(pos, pos[1:]))
    powers = [p["power"] for p in pts if p["power"] is not None]
    if power_rule == "nonzero":
        powers = [w for w in powers if w > 0]
    elif power_rule == "dropouts as zero" and powers:
        powers = [p["power"] or 0 for p in pts]
    seconds = pts[-1]["t"] - pts[0]["t"]
    miles = metres / 1609.344
    return {
        "start": pts[0]["t"],
        "seconds": seconds,
        "miles": miles,
        "mph": miles / (seconds / 3600) if seconds else 0,
        "power": sum(powers) / len(powers) if powers else None,
    }


class Logbook:
    def __init__(self, sample=False):
        self.dir = tempfile.mkdtemp(prefix="vltr-import-")
        init = ["--init", "--sample"] if sample else ["--init"]
        subprocess.run([VLTRLOG, *init, self.dir], check=True, capture_output=True,
                       env=dict(self.env(), VLTR_TODAY="06-01-2026"))

    def env(self):
        e = dict(os.environ, TZ=TZ, VLTR_SOUND="off", VLTR_SHARE=SHARE)
        return e

    def run(self, *args, keys=None, program=VLTRLOG):
        env = self.env()
        if keys is not None:
            env["VLTR_KEYS"] = keys
            env["VLTR_SCREEN_DUMP"] = os.path.join(self.dir, "dump.txt")
        return subprocess.run([program, *args], cwd=self.dir, capture_output=True, text=True,
                              env=env, timeout=120)

    def records(self, name):
        r = self.run("--export", name)
        assert r.returncode == 0, r.stderr
        return list(csv.DictReader(io.StringIO(r.stdout, newline="")))

    def rides(self):
        return self.records("RIDE")

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def counts(stdout):
    """The closing table of an import as {label: number}."""
    table = {}
    for line in stdout.splitlines():
        label, _, number = line.rpartition(" ")
        if number.isdigit() and label.strip():
            table[label.strip()] = int(number)
    return table


def near(a, b, share):
    return abs(a - b) <= share * max(abs(a), abs(b)) + 1e-9


class ImportedRidesMatchTheirTracks(unittest.TestCase):
    def test_each_sample(self):
        for name, power_rule, power_share in SAMPLES:
            with self.subTest(name):
                if name.endswith(".fit") and not os.path.isdir(SDK):
                    self.skipTest("the FIT SDK is not installed (tools/install-deps.sh)")
                book = Logbook()
                try:
                    r = book.run("--import", os.path.join(DATA, name))
                    self.assertEqual(r.returncode, 0, r.stderr)
                    self.assertIn(": added", r.stdout)
                    [ride] = book.rides()
                    f = figures(points_of(os.path.join(DATA, name)), power_rule)
                    os.environ["TZ"] = TZ
                    time.tzset()
                    start = time.localtime(f["start"])
                    self.assertEqual(ride["RDATE"], time.strftime("%Y-%m-%d", start))
                    hour = start.tm_hour % 12 or 12
                    self.assertEqual((int(ride["STARTHR"]), ride["AMPM"]),
                                     (hour, "A" if start.tm_hour < 12 else "P"))
                    seconds = int(ride["HOURS"]) * 3600 + int(ride["MINUTES"]) * 60 + int(ride["SECONDS"])
                    self.assertTrue(near(seconds, f["seconds"], 0.02), (seconds, f["seconds"]))
                    self.assertTrue(near(float(ride["MILES"]), f["miles"], 0.02) or
                                    abs(float(ride["MILES"]) - f["miles"]) <= 0.005,
                                    (ride["MILES"], f["miles"]))
                    self.assertTrue(near(float(ride["AVGSPEED"]), f["mph"], 0.02) or
                                    abs(float(ride["AVGSPEED"]) - f["mph"]) <= 0.05,
                                    (ride["AVGSPEED"], f["mph"]))
                    if f["power"] is None:
                        self.assertEqual(ride["AVGPOWER"], "0")
                    else:
                        self.assertTrue(near(int(ride["AVGPOWER"]), f["power"], power_share),
                                        (ride["AVGPOWER"], f["power"]))
                    self.assertEqual(ride["NOTE1"], ("Imported from " + name)[:40])
                finally:
                    book.close()


class ImportingAgain(unittest.TestCase):
    def setUp(self):
        self.book = Logbook()

    def tearDown(self):
        self.book.close()

    def test_the_same_files_again_add_nothing(self):
        files = [os.path.join(DATA, n) for n in ("garmin_connect.tcx", "run.gpx")]
        first = self.book.run("--import", *files)
        self.assertEqual(first.returncode, 0, first.stderr)
        ride_file = os.path.join(self.book.dir, "RIDE.DAT")
        with open(ride_file, "rb") as f:
            before = f.read()
        again = self.book.run("--import", *files)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertEqual(again.stdout.count("already in the log, not added again"), 2)
        self.assertEqual((counts(again.stdout)["Rides added"], counts(again.stdout)["Rides already in the log"]),
                         (0, 2))
        with open(ride_file, "rb") as f:
            self.assertEqual(f.read(), before)

    def test_each_recording_is_kept_once_and_a_ride_logged_before_gets_its_own(self):
        files = [os.path.join(DATA, n) for n in ("garmin_connect.tcx", "run.gpx")]
        tracks = os.path.join(self.book.dir, "TRACKS")

        def kept():
            names = sorted(os.path.relpath(os.path.join(d, n), tracks) for d, _, ns in os.walk(tracks) for n in ns)
            return names, read(os.path.join(tracks, "CATALOG.TXT"))

        self.assertEqual(self.book.run("--import", *files).returncode, 0)
        names, catalogue = kept()
        self.assertEqual(len(names), 3)  # the two recordings and the catalogue
        self.assertEqual(len(catalogue.splitlines()), 3)
        for n in names:
            if n.endswith(".gz"):
                self.assertIn(read(os.path.join(tracks, n))[:2], [b"\x1f\x8b"])
        self.assertEqual(self.book.run("--import", *files).returncode, 0)
        self.assertEqual(kept(), (names, catalogue))
        # Rides logged before their recordings were kept get them when imported again.
        shutil.rmtree(tracks)
        again = self.book.run("--import", *files)
        self.assertEqual(counts(again.stdout)["Rides already in the log"], 2)
        self.assertEqual(kept(), (names, catalogue))

    def test_a_ride_is_the_same_ride_in_every_time_zone(self):
        files = [os.path.join(DATA, n) for n in ("garmin_connect.tcx", "run.gpx", "garmin-edge-820-bike.fit",
                                                  "garmin-fenix-5-bike.fit")]
        first = self.book.run("--import", *files)
        self.assertEqual(counts(first.stdout)["Rides added"], 4, first.stdout)
        env = dict(self.book.env(), TZ="Asia/Tokyo")
        again = lambda: subprocess.run([VLTRLOG, "--import", *files], cwd=self.book.dir, env=env,
                                       capture_output=True, text=True, timeout=120)
        # Known by the start in UTC of the kept recordings, and, for rides logged before any
        # was kept, by the local start within the widest zone offsets.
        for kept in (True, False):
            if not kept:
                shutil.rmtree(os.path.join(self.book.dir, "TRACKS"))
            r = again()
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual((counts(r.stdout)["Rides added"], counts(r.stdout)["Rides already in the log"]),
                             (0, 4), r.stdout)
        self.assertEqual(len(self.book.rides()), 4)

    def test_rides_more_than_2_percent_apart_are_two_rides(self):
        # A bike computer's 0.28 miles in 1:05 and a watch's 0.29 miles in 1:00 of the same
        # hour: 8 % apart in time, so both are kept, as the 2 % rule says.
        if not os.path.isdir(SDK):
            self.skipTest("the FIT SDK is not installed")
        r = self.book.run("--import", os.path.join(DATA, "garmin-edge-820-bike.fit"),
                          os.path.join(DATA, "garmin-fenix-5-bike.fit"))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("garmin-fenix-5-bike.fit: ride of 06-12-2017, started 10 AM, 0.29 miles in 0:01:00: added",
                      r.stdout)
        self.assertNotIn("already in the log, not added again", r.stdout)
        self.assertEqual(len(self.book.rides()), 2)

    def test_damaged_files_are_named_and_the_others_imported(self):
        fit = read(os.path.join(DATA, "garmin-edge-820-bike.fit"))
        cases = {
            "cut.fit": fit[: len(fit) // 2],
            "flipped.fit": fit[:100] + bytes([fit[100] ^ 0x40]) + fit[101:],
            "notes.gpx": b"these are my notes, not a track\n",
            "empty.tcx": b"",
        }
        paths = []
        for name, data in cases.items():
            p = os.path.join(self.book.dir, name)
            with open(p, "wb") as f:
                f.write(data)
            paths.append(p)
        paths += [os.path.join(self.book.dir, "missing.fit")]
        r = self.book.run("--import", *paths, os.path.join(DATA, "run.gpx"))
        self.assertEqual(r.returncode, 1)
        for name in ("notes.gpx", "empty.tcx", "missing.fit"):
            self.assertIn(name + ": not imported: ", r.stderr)
        self.assertIn("missing.fit: not imported: cannot be read: No such file or directory", r.stderr)
        self.assertIn("notes.gpx: not imported: not readable XML", r.stderr)
        # A FIT file cut short gives its records up to the cut; one whose CRC is wrong gives
        # its intact summary; each is named with what is wrong with it.
        self.assertIn("cut.fit: truncated: the file ends before its data does; what it holds before the fault "
                      "is read", r.stderr)
        self.assertIn("flipped.fit: damaged: the file's CRC does not match; what it holds before the fault "
                      "is read", r.stderr)
        self.assertEqual((counts(r.stdout)["Rides added"], counts(r.stdout)["Files not imported"]), (3, 3))
        self.assertEqual(sorted(x["NOTE1"] for x in self.book.rides()),
                         ["Imported from cut.fit", "Imported from flipped.fit", "Imported from run.gpx"])

    def test_an_import_that_adds_nothing_leaves_a_new_logbook_as_it_was(self):
        notes = os.path.join(self.book.dir, "notes.gpx")
        with open(notes, "wb") as f:
            f.write(b"these are my notes, not a track\n")
        before = sorted(os.listdir(self.book.dir))
        r = self.book.run("--import", notes)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(sorted(os.listdir(self.book.dir)), before)  # no empty RIDE.DAT, no indexes
        r = self.book.run("--import", os.path.join(DATA, "run.gpx"))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(os.path.exists(os.path.join(self.book.dir, "RDATE.NDX")))

    def test_a_full_ride_file_refuses_every_further_file_by_name(self):
        # One record short of full: the first file fills it, the others are refused whole.
        blank = b" " * 280
        with open(os.path.join(self.book.dir, "RIDE.DAT"), "wb") as f:
            f.write(blank * 32764)
        tour = os.path.join(self.book.dir, "tour.tcx")
        with open(tour, "w") as f:
            f.write(read(os.path.join(DATA, "garmin_connect.tcx"), "r").replace("2020-03-06T", "2020-03-09T"))
        r = self.book.run("--import", os.path.join(DATA, "run.gpx"),
                          os.path.join(DATA, "garmin_connect.tcx"), tour)
        self.assertEqual(r.returncode, 1)
        self.assertIn("run.gpx: ride of", r.stdout)
        for name in ("garmin_connect.tcx", "tour.tcx"):
            self.assertIn(name + ": not imported: RIDE.DAT is full: it holds 32,765 records", r.stderr)
        self.assertEqual((counts(r.stdout)["Rides added"], counts(r.stdout)["Files not imported"]), (1, 2))
        self.assertEqual(os.path.getsize(os.path.join(self.book.dir, "RIDE.DAT")), 32765 * 280)

    def test_a_full_disk_is_told_without_a_question(self):
        env = dict(self.book.env(), LD_PRELOAD=os.environ["FULL_DISK"], FULL_DISK_FILE="/RIDE.DAT",
                   ASAN_OPTIONS="verify_asan_link_order=0")
        r = subprocess.run([VLTRLOG, "--import", os.path.join(DATA, "run.gpx"),
                            os.path.join(DATA, "garmin_connect.tcx")], cwd=self.book.dir, env=env,
                           capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 1)
        self.assertNotIn("Retry", r.stderr)
        self.assertNotIn("(A/R)", r.stderr)
        self.assertIn("vltrlog: error 61: DISK FULL", r.stderr)
        for name in ("run.gpx", "garmin_connect.tcx"):
            self.assertIn(name + ": not imported: RIDE.DAT could not be written", r.stderr)
        self.assertEqual(counts(r.stdout)["Files not imported"], 2)
        # Nothing stored: the new logbook is left without the ride file it never had.
        self.assertFalse(os.path.exists(os.path.join(self.book.dir, "RIDE.DAT")))

    def test_a_ride_longer_than_the_form_holds_is_left_out_and_named(self):
        stamp = lambda s: time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(s))
        for hours, taken in ((99.9, True), (100.5, False)):
            with self.subTest(hours):
                p = os.path.join(self.book.dir, f"tour{hours}.gpx")
                t = 1600000000 + int(hours) * 86400
                with open(p, "w") as f:
                    f.write(f'<gpx creator="test"><trk><trkseg>'
                            f'<trkpt lat="45" lon="7"><time>{stamp(t)}</time></trkpt>'
                            f'<trkpt lat="46" lon="7"><time>{stamp(t + hours * 3600)}</time></trkpt>'
                            f'</trkseg></trk></gpx>')
                r = self.book.run("--import", p)
                self.assertEqual(r.returncode, 0 if taken else 1, r.stderr)
                if not taken:
                    self.assertIn(f"tour{hours}.gpx: not imported: the ride lasts 100:30:00, longer than "
                                  "the 99:59:59 the ride form holds", r.stderr)
        self.assertEqual([(x["HOURS"], x["MINUTES"]) for x in self.book.rides()], [("99", "54")])

    def test_a_ride_file_ending_in_part_of_a_record_has_it_set_aside(self):
        # The bytes of a write cut short go to a file of their own, named; the ride follows
        # the whole records.
        ride_file = os.path.join(self.book.dir, "RIDE.DAT")
        with open(ride_file, "wb") as f:
            f.write(b" " * (2 * 280) + b"u" * 17)
        r = self.book.run("--import", os.path.join(DATA, "run.gpx"))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("RIDE.DAT ended in 17 bytes of an unfinished record: moved to RIDE.UNF.", r.stderr)
        self.assertEqual(os.path.getsize(ride_file), 3 * 280)
        with open(os.path.join(self.book.dir, "RIDE.UNF"), "rb") as f:
            self.assertEqual(f.read(), b"u" * 17)

    def test_a_damaged_ride_form_is_named(self):
        form = os.path.join(self.book.dir, "RIDE.FRM")
        with open(form, "r+b") as f:
            f.truncate(300)
        r = self.book.run("--import", os.path.join(DATA, "run.gpx"))
        self.assertEqual(r.returncode, 1)
        self.assertIn("vltrlog: The form RIDE.FRM cannot be used", r.stderr)
        ride_file = os.path.join(self.book.dir, "RIDE.DAT")
        self.assertFalse(os.path.exists(ride_file) and os.path.getsize(ride_file) > 0)

    def test_another_writer_in_the_logbook_stops_the_import(self):
        with open(os.path.join(self.book.dir, "VLTRLOG.LCK"), "a+b") as lock:
            fcntl.lockf(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            r = self.book.run("--import", os.path.join(DATA, "run.gpx"))
        self.assertEqual(r.returncode, 1)
        self.assertTrue(r.stderr.startswith("vltrlog: "), r.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.book.dir, "RIDE.DAT")) and
                         os.path.getsize(os.path.join(self.book.dir, "RIDE.DAT")) > 0)


    def test_many_rides_in_one_run_keep_every_index_key(self):
        # More rides than the loaded indexes take at once: each new record keeps its key.
        paths = []
        for day in range(620):
            t = 1600000000 + day * 86400
            stamp = lambda s: time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(s))
            p = os.path.join(self.book.dir, f"day{day}.gpx")
            with open(p, "w") as f:
                f.write(f'<gpx creator="test"><trk><trkseg>'
                        f'<trkpt lat="45" lon="7"><time>{stamp(t)}</time></trkpt>'
                        f'<trkpt lat="45.01" lon="7"><time>{stamp(t + 300)}</time></trkpt>'
                        f'</trkseg></trk></gpx>')
            paths.append(p)
        r = self.book.run("--import", *paths)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(counts(r.stdout)["Rides added"], 620)
        # The ride file's indexes (MISC's comes with the new logbook's lists, not the rides).
        indexes = sorted(n for n in os.listdir(self.book.dir)
                         if n.endswith(".NDX") and n != "MTYPE.NDX")
        self.assertIn("RDATE.NDX", indexes)
        saved = {n: read(os.path.join(self.book.dir, n)) for n in indexes}
        for n in indexes:
            os.remove(os.path.join(self.book.dir, n))
        self.book.run(keys="Enter Esc")  # the ride form rebuilds the indexes from the records
        for n in indexes:
            self.assertEqual(read(os.path.join(self.book.dir, n)), saved[n], n)



class ImportedRidesInTheLog(unittest.TestCase):
    def test_the_ride_form_shows_the_imported_ride(self):
        book = Logbook()
        try:
            self.assertEqual(book.run("--import", os.path.join(DATA, "garmin_connect.tcx")).returncode, 0)
            r = book.run(keys="Enter F3 Snap")
            self.assertEqual(r.returncode, 3, r.stderr)
            with open(os.path.join(book.dir, "dump.txt"), encoding="utf-8") as f:
                screen = f.read().split("--\n")[0]
            rows = screen.split("\n")
            # Started 5 PM in Denver on March 5th (00:23 UTC on the 6th).
            self.assertIn("Date   03-05-2020", rows[1])
            self.assertIn("Started  5 PM", rows[1])
            self.assertIn("Miles     1.05", rows[3])
            self.assertIn("Day    -Thursday", rows[9])
            self.assertIn("Imported from garmin_connect.tcx", rows[17])
        finally:
            book.close()


    def test_the_monthly_summary_counts_the_imported_rides(self):
        if not os.path.isdir(SDK):
            self.skipTest("the FIT SDK is not installed")
        book = Logbook()
        try:
            r = book.run("--import", os.path.join(DATA, "Edge810-Vector-2013-08-16-15-35-10.fit"),
                         os.path.join(DATA, "garmin-edge-820-bike.fit"))
            self.assertEqual(r.returncode, 0, r.stderr)
            book.run(keys='"8" Enter "2013" Enter Enter Enter Esc', program=RECAPGEN)
            summary = read(os.path.join(book.dir, "08-2013.SUM"), "r")
            lines = {line.split("  ")[0]: line.split() for line in summary.splitlines()}
            self.assertEqual(lines["All Rides"][-6:-4], ["1", "25.69"])
            self.assertIn("Day of Week=Friday", summary)
            self.assertIn("Hour Started=12", summary)
        finally:
            book.close()


    def test_a_report_lists_the_imported_rides(self):
        book = Logbook()
        try:
            r = book.run("--import", os.path.join(DATA, "garmin_connect.tcx"), os.path.join(DATA, "run.gpx"))
            self.assertEqual(r.returncode, 0, r.stderr)
            slot = lambda n: b"\xf0" * n  # the layout's value places
            with open(os.path.join(book.dir, "IMPORTED.RPT"), "wb") as f:
                f.write(b"File: RIDE\r\nType: OUT.TXT\r\nFields: RDATE Sorted\r\nFields: MILES\r\n"
                        b"Fields: NOTE1\r\n.Enddef\r\nRides\r\n.Data\r\n" +
                        slot(10) + b" " + slot(7) + b" " + slot(40) + b"\r\n")
            book.run("IMPORTED", keys="", program=VLRPT)  # ends at the closing question
            lines = [l.rstrip() for l in read(os.path.join(book.dir, "OUT.TXT"), "r").splitlines()]
            self.assertEqual(lines[1:3], ["10-24-2012    1.93 Imported from run.gpx",
                                          "03-05-2020    1.05 Imported from garmin_connect.tcx"])
        finally:
            book.close()


class ExportAsCsv(unittest.TestCase):
    def test_live_records_with_the_header_and_quoting(self):
        book = Logbook()
        try:
            odd = os.path.join(book.dir, 'Café, "easy".gpx')
            shutil.copy(os.path.join(DATA, "run.gpx"), odd)
            r = book.run("--import", os.path.join(DATA, "garmin_connect.tcx"), odd)
            self.assertEqual(r.returncode, 0, r.stderr)
            # A third ride, deleted as F7 deletes: its status byte.
            tour = os.path.join(book.dir, "tour.tcx")
            text = read(os.path.join(DATA, "garmin_connect.tcx"), "r")
            with open(tour, "w", encoding="utf-8") as f:
                f.write(text.replace("2020-03-06T", "2020-03-07T"))
            self.assertEqual(book.run("--import", tour).returncode, 0)
            with open(os.path.join(book.dir, "RIDE.DAT"), "r+b") as f:
                f.seek(2 * 280)
                f.write(b"!")
            out = os.path.join(book.dir, "rides.csv")
            r = book.run("--export", "ride", "--output", out)
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(out, "rb") as f:
                raw = f.read()
            self.assertIn('"Imported from Café, ""easy"".gpx"'.encode("utf-8"), raw)
            with open(out, newline="", encoding="utf-8") as f:
                rows = list(csv.reader(f))
            with open(os.path.join(HERE, "..", "..", "data", "forms", "RIDE.FRM.txt")) as f:
                form = [line.split()[2] for line in f if line.startswith("field ")]
            self.assertEqual(rows[0], form)
            self.assertEqual(len(rows), 3)
            notes = [dict(zip(rows[0], row))["NOTE1"] for row in rows[1:]]
            self.assertEqual(notes, ["Imported from garmin_connect.tcx", 'Imported from Café, "easy".gpx'])
            self.assertEqual(dict(zip(rows[0], rows[2]))["AMPM"], "P")
            self.assertEqual(dict(zip(rows[0], rows[1]))["RDATE"], "2020-03-05")
            self.assertTrue(all(len(row) == len(form) for row in rows))
        finally:
            book.close()

    def test_choices_by_name_and_the_riders_heart_zones(self):
        # The sample log: bikes and routes to choose, a threshold heart rate of 168.
        book = Logbook(sample=True)
        try:
            rides = book.records("RIDE")
            names = {b["BIKENAME"] for b in book.records("BIKE")}
            self.assertGreater(len(rides), 100)
            self.assertTrue(all(r["RBIKE"] in names and r["RBIKE"] for r in rides), names)
            self.assertTrue(all(len(r["RDATE"]) == 10 and r["RDATE"][4] == "-" for r in rides))
            if not os.path.isdir(SDK):
                self.skipTest("the FIT SDK is not installed")
            name = "Edge810-Vector-2013-08-16-15-35-10.fit"
            self.assertEqual(book.run("--import", os.path.join(DATA, name)).returncode, 0)
            ride = book.rides()[-1]
            self.assertEqual(ride["RBIKE"], "")
            zones = [int(ride[f"Z{z}HOURS"]) * 3600 + int(ride[f"Z{z}MIN"]) * 60 + int(ride[f"Z{z}SEC"])
                     for z in (1, 2, 3)]
            out = subprocess.run(["node", os.path.join(HERE, "sdk_decode.mjs"), os.path.join(DATA, name)],
                                 check=True, capture_output=True, text=True).stdout
            hr = [r.get("heartRate") for r in json.loads(out)["record"]]
            # One-second records: the seconds below 85 % of 168, below 168, and from 168 up.
            expected = [sum(1 for h in hr[:-1] if h is not None and lo <= h < hi)
                        for lo, hi in ((0, 143), (143, 168), (168, 999))]
            for got, want in zip(zones, expected):
                self.assertTrue(near(got, want, 0.02) or abs(got - want) <= 2, (zones, expected))
        finally:
            book.close()

    def test_names_that_are_not_record_files(self):
        book = Logbook()
        try:
            for name, message in (("../etc", "is not the name of a record file"),
                                  ("NOSUCH", "has no form NOSUCH.FRM"),
                                  ("RIDE", "has no record file RIDE.DAT")):
                with self.subTest(name):
                    out = os.path.join(book.dir, "out.csv")
                    r = book.run("--export", name, "--output", out)
                    self.assertEqual(r.returncode, 1)
                    self.assertIn(message, r.stderr)
                    self.assertFalse(os.path.exists(out))
        finally:
            book.close()

    def test_the_output_a_rider_names_is_written_through(self):
        # A link stays a link and its file gets the CSV; a full disk behind a link, or
        # under standard output, is an error with a message, never a success.
        book = Logbook(sample=True)
        try:
            real = os.path.join(book.dir, "shared.csv")
            with open(real, "w") as f:
                f.write("old\n")
            link = os.path.join(book.dir, "rides.csv")
            os.symlink(real, link)
            r = book.run("--export", "RIDE", "--output", link)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertTrue(os.path.islink(link))
            with open(real, newline="") as f:
                self.assertEqual(next(csv.reader(f))[0], "RDATE")
            if not os.path.exists("/dev/full"):
                return
            full = os.path.join(book.dir, "full.csv")
            os.symlink("/dev/full", full)
            r = book.run("--export", "RIDE", "--output", full)
            self.assertEqual(r.returncode, 1)
            self.assertIn("full.csv cannot be written", r.stderr)
            self.assertTrue(os.path.islink(full))
            with open("/dev/full", "wb") as sink:
                r = subprocess.run([VLTRLOG, "--export", "RIDE"], cwd=book.dir, stdout=sink,
                                   stderr=subprocess.PIPE, text=True, env=book.env(), timeout=60)
            self.assertEqual(r.returncode, 1)
            self.assertIn("could not be written", r.stderr)
        finally:
            book.close()

    def test_the_logbooks_own_files_are_never_written_over(self):
        # A slip of the pen ("--output RIDE.DAT") must not turn the ride file into CSV.
        book = Logbook(sample=True)
        try:
            for name in ("RIDE.DAT", "ride.dat", "RDATE.NDX", "RIDE.FRM", "riders.dat"):
                with self.subTest(name):
                    files = lambda: {f: read(os.path.join(book.dir, f)) for f in os.listdir(book.dir)
                                     if not f.endswith(".LCK")}  # the logbook's lock comes and goes
                    before = files()
                    r = book.run("--export", "RIDE", "--output", name)
                    self.assertEqual(r.returncode, 1)
                    self.assertIn("is one of the logbook's own files", r.stderr)
                    self.assertEqual(files(), before)
            r = book.run("--export", "RIDE", "--output", "ride.csv")
            self.assertEqual(r.returncode, 0, r.stderr)
        finally:
            book.close()

    def test_no_link_or_other_logbook_leads_the_csv_onto_a_logbooks_file(self):
        book, other = Logbook(sample=True), Logbook(sample=True)
        try:
            at = lambda *p: os.path.join(book.dir, *p)
            os.symlink("RIDE.DAT", at("linked.csv"))
            os.link(at("RIDE.DAT"), at("hard.csv"))
            os.symlink("RIDE.DAT", at("rides.csv.part"))
            mine = lambda: {f: read(at(f)) for f in os.listdir(book.dir) if not f.endswith(".csv")}
            theirs = read(os.path.join(other.dir, "RIDE.DAT"))
            book.rides()  # the first reader makes the lock file
            before = mine()
            for output in ("linked.csv", "hard.csv", "VLTRLOG.LCK", "vlgrph.dta",
                           os.path.relpath(os.path.join(other.dir, "RIDE.DAT"), book.dir)):
                with self.subTest(output):
                    r = book.run("--export", "RIDE", "--output", output)
                    self.assertEqual(r.returncode, 1)
                    self.assertIn(output, r.stderr)
                    self.assertIn("choose another name", r.stderr)
            # The temporary file is a fresh one: a link or a file called rides.csv.part is
            # never written, moved or removed.
            r = book.run("--export", "RIDE", "--output", "rides.csv")
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertTrue(os.path.islink(at("rides.csv.part")))
            self.assertEqual(mine(), before)
            self.assertEqual(read(os.path.join(other.dir, "RIDE.DAT")), theirs)
        finally:
            book.close()
            other.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
