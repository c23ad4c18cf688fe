"""A crash at every write. An import of three recordings and a data-file session changing the
date of a ride and storing three new ones are stopped at each change of a logbook file in turn (crash_at_write.c: killed
before it, that one write failing, or the disk full from it on), and after each the logbook must open with whole
records, its indexes must equal a rebuild after the next start, and no ride may be stored
twice or lost of those the program said it stored."""
import csv
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

VLTRLOG = os.environ["VLTRLOG"]
LIB = os.environ["CRASH_AT_WRITE_LIB"]
SHARE = os.environ["VLTR_SHARE_DIR"]
DATA = os.environ["IMPORT_DATA"]
RECORDINGS = ["run.gpx", "garmin_connect.tcx", "garmin-edge-820-bike.fit"]
SESSION_MILES = ["21.5", "22.5", "23.5"]
# The ride file opened; the last ride's date changed (its index key with it) and stored; then
# new rides, each with its miles typed (the date is today's) and stored; then Esc.
EDITED_DATE = "2025-01-15"
SESSION_KEYS = ('Home Enter F3 "01152025" F2 Snap F6 ' +
                " ".join('Tab ' * 10 + '"%s" F2 Snap' % m for m in SESSION_MILES) + " Esc")
NEXT_START_KEYS = "Home Enter Esc"


def env(**extra):
    e = dict(os.environ, TZ="America/Denver", VLTR_SOUND="off", VLTR_SHARE=SHARE,
             VLTR_TODAY="06-01-2026", ASAN_OPTIONS="verify_asan_link_order=0")
    e.pop("VLTR_KEYS", None)
    e.pop("VLTR_SCREEN_DUMP", None)
    e.update(extra)
    return e


def run(book, args, keys=None, dump=None, crash=None):
    extra = {}
    if keys is not None:
        extra["VLTR_KEYS"] = keys
        if dump:
            extra["VLTR_SCREEN_DUMP"] = dump
    if crash is not None:
        extra.update(LD_PRELOAD=LIB, **crash)
    return subprocess.run([VLTRLOG, *args], cwd=book, env=env(**extra), capture_output=True,
                          text=True, timeout=120)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def rides(book):
    r = run(book, ["--export", "RIDE"])
    assert r.returncode == 0, r.stderr
    return list(csv.DictReader(io.StringIO(r.stdout, newline="")))


def record_length(book):
    # The form's record length: word 1 of the block after the memory-image header.
    return struct.unpack_from("<h", read(os.path.join(book, "RIDE.FRM")), 7 + 2)[0]


class CrashAtEveryWrite(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="vltr-crash-")
        cls.base = os.path.join(cls.root, "base")
        subprocess.run([VLTRLOG, "--init", "--sample", cls.base], check=True, capture_output=True,
                       env=env())
        cls.recordings = [os.path.join(DATA, name) for name in RECORDINGS]
        cls.before = rides(cls.base)
        cls.length = record_length(cls.base)
        cls.points = {}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)
        total = sum(cls.points.values())
        print("\ncrash points tried: %d (%s)" % (total, ", ".join(
            "%s %d" % kv for kv in sorted(cls.points.items()))), file=sys.stderr)

    def fresh_book(self, name):
        book = os.path.join(self.root, name)
        shutil.rmtree(book, ignore_errors=True)
        shutil.copytree(self.base, book)
        return book

    # What each scenario runs, and the rides it says it stored (a key of each).
    def import_run(self, book, crash):
        r = run(book, ["--import", *self.recordings], crash=crash)
        stored = [line.split(":")[0] for line in r.stdout.splitlines() if line.endswith(": added")]
        return r, [os.path.basename(p) for p in stored]

    def session_run(self, book, crash):
        dump = book + ".dump"
        if os.path.exists(dump):
            os.remove(dump)
        r = run(book, [], keys=SESSION_KEYS, dump=dump, crash=crash)
        screens = read(dump).decode().split("\n--\n") if os.path.exists(dump) else []
        # What each screen said on row 25: the edit saved, new records by their numbers.
        edited = bool(screens) and screens[0].splitlines()[-1].strip() == "Saved."
        numbers = [int(line.split("record ")[1].split(";")[0]) for screen in screens
                   for line in screen.splitlines() if "Saved.  It is record" in line]
        return r, {"edited": edited, "records": numbers}

    def import_rides(self, after, stored, what):
        self.assertEqual(after[:len(self.before)], self.before, what + ": rides before it changed")
        new = [x["NOTE1"].replace("Imported from ", "") for x in after[len(self.before):]]
        self.assertEqual(len(new), len(set(new)), what + ": a ride stored twice: %s" % new)
        self.assertTrue(set(new) <= set(RECORDINGS), what + ": %s" % new)
        for name in stored:
            self.assertIn(name, new, what + ": %s was said to be stored and is not" % name)

    def session_rides(self, after, stored, what):
        n = len(self.before)
        self.assertEqual(after[:n - 1], self.before[:n - 1], what + ": rides before it changed")
        # The stored form works out its speeds and weekday again: those may differ.
        same = lambda ride: {k: v for k, v in ride.items()
                             if k not in ("RDATE", "AVGSPEED", "MAXSPEED", "WEEKDAY")}
        self.assertEqual(same(after[n - 1]), same(self.before[-1]), what)
        self.assertIn(after[n - 1]["RDATE"], (self.before[-1]["RDATE"], EDITED_DATE), what)
        if stored["edited"]:
            self.assertEqual(after[n - 1]["RDATE"], EDITED_DATE, what + ": the change said saved is lost")
        new = [x["MILES"] for x in after[n:]]
        self.assertEqual(len(new), len(set(new)), what + ": a ride stored twice: %s" % new)
        self.assertTrue(set(new) <= set(SESSION_MILES), what + ": %s" % new)
        for number in stored["records"]:
            self.assertGreater(number, n, what)
            self.assertLessEqual(number, len(after), what + ": record %d was said to be stored" % number)

    def points_of(self, scenario):
        book = self.fresh_book("count")
        count = os.path.join(self.root, "count.txt")
        r, stored = scenario(book, {"CRASH_AT_WRITE": "0", "CRASH_COUNT_FILE": count})
        self.assertIn(r.returncode, (0, 3), r.stderr)
        self.assertEqual(len(stored) if isinstance(stored, list) else len(stored["records"]), 3,
                         r.stdout + r.stderr)
        n = int(read(count))
        self.assertGreater(n, 3)
        return n

    def check(self, book, stored, checkRides, what):
        size = os.path.getsize(os.path.join(book, "RIDE.DAT"))
        self.assertEqual(size % self.length, 0, what + ": RIDE.DAT holds part of a record")
        # The next start: the ride file opened and left, which rebuilds what a crash left.
        r = run(book, [], keys=NEXT_START_KEYS)
        self.assertEqual(r.returncode, 3, what + ": " + r.stderr)
        rebuilt = book + ".rebuilt"
        shutil.rmtree(rebuilt, ignore_errors=True)
        shutil.copytree(book, rebuilt, ignore=lambda d, names: [
            n for n in names if n.upper().endswith(".NDX") or n.upper() == "VLTRLOG.LCK"])
        self.assertEqual(run(rebuilt, [], keys=NEXT_START_KEYS).returncode, 3)
        for name in os.listdir(rebuilt):
            if name.upper().endswith(".NDX"):
                self.assertEqual(read(os.path.join(book, name)), read(os.path.join(rebuilt, name)),
                                 what + ": " + name + " differs from a rebuild")
        shutil.rmtree(rebuilt)
        checkRides(rides(book), stored, what)

    def crash_everywhere(self, name, scenario, checkRides):
        n = self.points_of(scenario)
        for mode in ("kill", "fail", "full"):
            for at in range(1, n + 1):
                what = "%s, %s at change %d of %d" % (name, mode, at, n)
                with self.subTest(what):
                    book = self.fresh_book("trial")
                    r, stored = scenario(book, {"CRASH_AT_WRITE": str(at), "CRASH_MODE": mode})
                    if mode == "kill":
                        self.assertEqual(r.returncode, -9, what + ": " + r.stderr)
                    else:
                        self.assertIn(r.returncode, (0, 1, 3), what + ": " + r.stderr)
                    self.check(book, stored, checkRides, what)
        self.points[name] = 3 * n

    def test_an_import_stopped_at_each_of_its_writes(self):
        self.crash_everywhere("import", self.import_run, self.import_rides)

    def test_a_data_file_session_stopped_at_each_of_its_writes(self):
        self.crash_everywhere("session", self.session_run, self.session_rides)


if __name__ == "__main__":
    unittest.main(verbosity=2)
