"""vltrlog --import over archives, folders and gzipped files, built here from the sample
recordings: a training site's bulk export (gzipped members and its activities.csv), a
watch maker's export (zips inside a zip), a folder tree; the counts, the rides and their
notes, sports other than cycling passed over, damaged members named."""
import csv
import gzip
import io
import os
import pty
import shutil
import subprocess
import unittest
import zipfile

from import_samples_test import DATA, SDK, VLTRLOG, Logbook, counts, read

EDGE = "garmin-edge-820-bike.fit"
TRAINER = "sample-activity-indoor-trainer.fit"
ACTIVITIES_CSV = (
    "Activity ID,Activity Date,Activity Name,Activity Type,Activity Description,Elapsed Time,"
    "Distance,Filename\r\n"
    '101,"Jun 12, 2017, 4:00:00 PM",Commute to the lab,Ride,,65,0.45,activities/101.fit.gz\r\n'
    '102,"Mar 6, 2020, 12:23:46 AM","Hill loop, twice",Ride,"cold, ""windy""\nand wet",4352,1.7,'
    "activities/102.tcx.gz\r\n"
    '103,"Oct 25, 2012, 12:00:00 AM",Evening run,Run,,948,3.1,activities/103.gpx.gz\r\n'
    '104,"Nov 2, 2011, 1:00:00 PM",Zwift in the cellar,Virtual Ride,,2262,0,activities/104.fit\r\n'
    '105,"Aug 1, 2017, 1:00:00 PM",Cut short,Ride,,10,0,activities/105.fit.gz\r\n'
)


def gz(data):
    return gzip.compress(data, mtime=0)


def strava_export(path, damaged=True):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("activities/101.fit.gz", gz(read(os.path.join(DATA, EDGE))))
        z.writestr("activities/102.tcx.gz", gz(read(os.path.join(DATA, "garmin_connect.tcx"))))
        z.writestr("activities/103.gpx.gz", gz(read(os.path.join(DATA, "run.gpx"))))
        z.writestr("activities/104.fit", read(os.path.join(DATA, TRAINER)))
        if damaged:
            fit = read(os.path.join(DATA, "elemnt-bolt-no-application-id-inside-developer-data-id.fit"))
            z.writestr("activities/105.fit.gz", gz(fit[: len(fit) // 2]))
        z.writestr("media/photo.jpg", b"\xff\xd8\xff\xe0 not much of a photo")
        z.writestr("profile.json", b'{"name": "rider"}')
        z.writestr("routes/1.gpx", b'<gpx creator="x"><rte><rtept lat="1" lon="2"/></rte></gpx>')
        z.writestr("activities.csv", ACTIVITIES_CSV)


@unittest.skipUnless(os.path.isdir(SDK), "the FIT SDK is not installed (tools/install-deps.sh)")
class ATrainingSiteExport(unittest.TestCase):
    def setUp(self):
        self.book = Logbook()
        self.archive = os.path.join(self.book.dir, "export_12345.zip")
        strava_export(self.archive)

    def tearDown(self):
        self.book.close()

    def test_rides_named_from_its_list_and_the_rest_counted(self):
        r = self.book.run("--import", self.archive)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(counts(r.stdout), {
            "Files read": 8, "Rides added": 4, "Rides already in the log": 0, "Not rides, passed over": 1,
            "Empty, passed over": 0, "Other files, passed over": 3, "Files not imported": 0})
        # The member cut short gives the ride it recorded up to the cut, and says so.
        self.assertIn("export_12345.zip/activities/105.fit.gz: truncated: the file ends before its data does; "
                      "what it holds before the fault is read", r.stderr)
        self.assertIn("export_12345.zip/activities/103.gpx.gz: Run of 10-24-2012: passed over", r.stdout)
        rides = self.book.rides()
        self.assertEqual([(x["NOTE1"], x["NOTE2"]) for x in rides], [
            ("Commute to the lab", "Imported from 101.fit"),
            ("Hill loop, twice", "Imported from 102.tcx"),
            ("Zwift in the cellar", "Imported from 104.fit"),
            ("Cut short", "Imported from 105.fit")])
        self.assertEqual([x["INDOOR"] for x in rides][2], "Y")
        self.assertEqual(rides[1]["NOTE3"], "Recorded by Edge 520")

    def test_the_same_archive_again_adds_nothing(self):
        self.book.run("--import", self.archive)
        before = read(os.path.join(self.book.dir, "RIDE.DAT"))
        r = self.book.run("--import", self.archive)
        self.assertEqual(counts(r.stdout)["Rides added"], 0)
        self.assertEqual(counts(r.stdout)["Rides already in the log"], 4)
        self.assertEqual(read(os.path.join(self.book.dir, "RIDE.DAT")), before)

    def test_all_sports_takes_the_run(self):
        os.remove(self.archive)
        strava_export(self.archive, damaged=False)
        r = self.book.run("--import", "--all-sports", self.archive)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(counts(r.stdout)["Rides added"], 4)
        self.assertIn("Evening run", [x["NOTE1"] for x in self.book.rides()])

    def test_a_damaged_archive_is_named(self):
        data = read(self.archive)
        cases = {"cut.zip": data[: len(data) // 3], "empty.zip": b"", "plain.gz": gz(b"my notes\n"),
                 "broken.fit.gz": gz(read(os.path.join(DATA, EDGE)))[:-40]}
        for name, content in cases.items():
            with open(os.path.join(self.book.dir, name), "wb") as f:
                f.write(content)
        r = self.book.run("--import", *cases, os.path.join(DATA, "run.gpx"))
        self.assertEqual(r.returncode, 1)
        for name in cases:
            self.assertIn(name + ": not imported: ", r.stderr)
        self.assertIn("cut.zip: not imported: damaged after its 2 readable files", r.stderr)
        self.assertIn("broken.fit.gz: not imported: damaged: the gzip stream is cut short", r.stderr)
        # What could be read before the cut is imported.
        self.assertEqual(counts(r.stdout)["Rides added"], 2)


def lake_loop_gpx():
    """A ride its device split over three tracks, each with the device's own name."""
    tracks = []
    for i, (start, lon) in enumerate([(0, 0.0), (3600, 0.02), (7200, 0.04)]):
        pts = "".join('<trkpt lat="45.0" lon="%.4f"><time>2021-07-0%dT%02d:%02d:00Z</time></trkpt>'
                      % (lon + k * 0.002, 4, 8 + (start + 60 * k) // 3600, (start // 60 + k) % 60)
                      for k in range(11))
        tracks.append("<trk><name>Garmin track %d</name><trkseg>%s</trkseg></trk>" % (i + 1, pts))
    return ('<gpx creator="phone" xmlns="http://www.topografix.com/GPX/1/1">' + "".join(tracks) +
            "</gpx>").encode()


class AnExportsList(unittest.TestCase):
    """The export's list is the rider's own word on the activities it names."""

    def test_name_type_gear_and_commute_from_the_list(self):
        book = Logbook(sample=True)
        try:
            before = len(book.rides())
            archive = os.path.join(book.dir, "export_777.zip")
            listing = (
                "Activity ID,Activity Date,Activity Name,Activity Type,Activity Gear,Commute,Filename\r\n"
                '201,"Jun 12, 2017, 4:00:00 PM",To the lab \u2013 \u201cfast\u201d,Ride,road BIKE,true,'
                "activities/201.fit.gz\r\n"
                '202,"Jul 4, 2021, 8:00:00 AM",Lake loop,Ride,Tandem,false,activities/202.gpx\r\n'
                '203,"Jul 5, 2021, 8:00:00 AM",Morning run,Run,,false,activities/203.fit\r\n'
                '204,"Jul 6, 2021, 8:00:00 AM",Lost ride,Ride,,false,activities/204.fit.gz\r\n'
                '205,"Jul 7, 2021, 8:00:00 AM",Typed on the site,Ride,,false,\r\n'
                '206,"Jul 8, 2021, 8:00:00 AM",Zone two on the trainer,Virtual Ride,,false,activities/206.fit\r\n')
            with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
                z.writestr("activities/201.fit.gz", gz(read(os.path.join(DATA, EDGE))))
                z.writestr("activities/202.gpx", lake_loop_gpx())
                z.writestr("activities/203.fit", b"damaged beyond reading")
                z.writestr("activities/206.fit", read(os.path.join(DATA, TRAINER)))
                z.writestr("routes/9.gpx", b'<gpx><rte><rtept lat="1" lon="2"/></rte></gpx>')
                z.writestr("activities.csv", listing.encode())
            r = book.run("--import", archive)
            self.assertEqual(r.returncode, 0, r.stderr)
            c = counts(r.stdout)
            self.assertEqual((c["Rides added"], c["Not rides, passed over"], c["Files not imported"],
                              c["Listed without their file"]), (3, 1, 0, 2))
            self.assertIn("activities/203.fit: Run as listed, not a FIT file: passed over", r.stdout)
            self.assertIn('activity 204 "Lost ride" of Jul 6, 2021, 8:00:00 AM: listed, its file '
                          "activities/204.fit.gz not in the archive", r.stdout)
            self.assertIn('activity 205 "Typed on the site" of Jul 7, 2021, 8:00:00 AM: listed without a file',
                          r.stdout)
            rides = book.rides()[before:]
            self.assertEqual([(x["NOTE1"], x["RBIKE"], x["RTYPE"]) for x in rides], [
                ('To the lab - "fast"', "Road bike", "Commute"),
                ("Lake loop", "Tandem", ""),
                # A virtual ride is the log's indoor type; a plain "Ride" names none.
                ("Zone two on the trainer", "", "!Indoor")])
            # The three tracks are one ride: their miles and times summed, elapsed first to last.
            loop = rides[1]
            self.assertEqual((loop["HOURS"], loop["MINUTES"], loop["ELAPSEDH"], loop["ELAPSEDM"]), ("0", "30", "2", "10"))
            # Its kept recording is studied as the one ride too, not as its first track.
            study = dict(line.split(",")[:2] for line in book.run("--ride", "07-04-2021", "--csv").stdout.splitlines())
            self.assertEqual((study["moving_time_s"], study["elapsed_time_s"]), ("1800", "7800"))
            self.assertEqual([x["BIKENAME"] for x in book.records("BIKE")][-1], "Tandem")
        finally:
            book.close()


@unittest.skipUnless(os.path.isdir(SDK), "the FIT SDK is not installed (tools/install-deps.sh)")
class AWatchMakersExport(unittest.TestCase):
    def test_zips_inside_a_zip(self):
        book = Logbook()
        try:
            inner = io.BytesIO()
            with zipfile.ZipFile(inner, "w", zipfile.ZIP_DEFLATED) as z:
                for name in ("Edge810-Vector-2013-08-16-15-35-10.fit", TRAINER):
                    z.writestr("rider_" + name, read(os.path.join(DATA, name)))
                z.writestr("summary.json", b"[]")
            outer = os.path.join(book.dir, "export.zip")
            with zipfile.ZipFile(outer, "w", zipfile.ZIP_STORED) as z:
                z.writestr("DI_CONNECT/DI-Connect-Fitness/user.json", b"{}")
                z.writestr("DI_CONNECT/DI-Connect-Uploaded-Files/UploadedFiles_0-_Part1.zip", inner.getvalue())
            r = book.run("--import", "--quiet", outer)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(r.stderr, "")
            self.assertEqual(counts(r.stdout), {
                "Files read": 4, "Rides added": 2, "Rides already in the log": 0,
                "Not rides, passed over": 0, "Empty, passed over": 0, "Other files, passed over": 2,
                "Files not imported": 0})
            self.assertIn("UploadedFiles_0-_Part1.zip/rider_" + TRAINER + ": ride of", r.stdout)
            self.assertEqual([x["NOTE1"][:20] for x in book.rides()],
                             ["Imported from rider_", "Imported from rider_"])
        finally:
            book.close()


class AFolderTree(unittest.TestCase):
    def test_walked_in_name_order_without_leaving_it(self):
        book = Logbook()
        outside = Logbook()
        try:
            tree = os.path.join(book.dir, "Garmin")
            os.makedirs(os.path.join(tree, "Activity", "2020"))
            os.makedirs(os.path.join(tree, "Activity", "2012"))
            shutil.copy(os.path.join(DATA, "garmin_connect.tcx"), os.path.join(tree, "Activity", "2020", "b.tcx"))
            with open(os.path.join(tree, "Activity", "2012", "a.gpx.gz"), "wb") as f:
                f.write(gz(read(os.path.join(DATA, "run.gpx"))))
            with open(os.path.join(tree, "Activity", "notes.txt"), "w") as f:
                f.write("chain waxed\n")
            other = os.path.join(outside.dir, "c.tcx")
            shutil.copy(os.path.join(DATA, "garmin_connect.tcx"), other)
            with open(other, "r+") as f:
                text = f.read().replace("2020-03-06T", "2020-04-06T")
                f.seek(0)
                f.write(text)
            os.symlink(other, os.path.join(tree, "Activity", "link-out.tcx"))
            os.symlink(outside.dir, os.path.join(tree, "Activity", "zz-folder"))
            r = book.run("--import", tree)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(counts(r.stdout)["Rides added"], 2)
            self.assertEqual(counts(r.stdout)["Other files, passed over"], 3)
            lines = [l for l in r.stdout.splitlines() if ": ride of" in l]
            self.assertTrue(lines[0].startswith(tree + "/Activity/2012/a.gpx.gz"), lines)
            self.assertTrue(lines[1].startswith(tree + "/Activity/2020/b.tcx"), lines)
            self.assertEqual([x["NOTE1"] for x in book.rides()], ["Imported from a.gpx", "Imported from b.tcx"])
        finally:
            book.close()
            outside.close()


CORPUS = os.path.join(os.path.dirname(DATA), "corpus")


class ADeviceFolder(unittest.TestCase):
    def setUp(self):
        self.book = Logbook()

    def tearDown(self):
        self.book.close()

    def test_files_of_other_kinds_are_passed_over_and_the_folder_imports(self):
        tree = os.path.join(self.book.dir, "GARMIN")
        files = {
            "Activity/ride.fit": os.path.join(DATA, EDGE),
            "Activity/leg.fit": os.path.join(CORPUS, "muktihari-fit", "activity_multisport.fit"),
            "Activity/nothing.fit": os.path.join(CORPUS, "muktihari-fit", "valid_only_contain_fileid.fit"),
            "Courses/loop.tcx": os.path.join(CORPUS, "gpsbabel", "gtrnctr-readcp.tcx"),
            "Settings/Settings.fit": os.path.join(CORPUS, "python-fitparse", "Settings.fit"),
            "Monitor/M1.fit": os.path.join(CORPUS, "python-fitparse", "MonitoringFile.fit"),
            "Weight/W1.fit": os.path.join(CORPUS, "python-fitparse", "WeightScaleSingleUser.fit"),
            "Workouts/W1.fit": os.path.join(CORPUS, "python-fitparse", "WorkoutIndividualSteps.fit"),
        }
        for name, source in files.items():
            os.makedirs(os.path.dirname(os.path.join(tree, name)), exist_ok=True)
            shutil.copy(source, os.path.join(tree, name))
        r = self.book.run("--import", tree)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(counts(r.stdout), {
            "Files read": 8, "Rides added": 1, "Rides already in the log": 0, "Not rides, passed over": 1,
            "Empty, passed over": 2, "Other files, passed over": 5, "Files not imported": 0})
        # The 55-second leg of 0 miles is no ride; the run beside it is no ride either: one line.
        self.assertIn("Activity/leg.fit: cycling of no time or distance and running of 04-20-2020: passed over\n",
                      r.stdout)
        self.assertEqual([x["NOTE1"] for x in self.book.rides()], ["Imported from ride.fit"])
        # Named on the command line, a course is told and passed over, not failed.
        r = self.book.run("--import", os.path.join(tree, "Courses", "loop.tcx"))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("loop.tcx: a course, not a recording of a ride: passed over", r.stdout)


class AStrangersFiles(unittest.TestCase):
    """What a careful rider's folder or a stranger's archive may hold: nothing blocks the
    import, fills the memory or reaches the terminal raw."""

    def setUp(self):
        self.book = Logbook()

    def tearDown(self):
        self.book.close()

    def test_a_pipe_among_the_files_is_never_opened(self):
        folder = os.path.join(self.book.dir, "rides")
        os.makedirs(folder)
        os.mkfifo(os.path.join(folder, "a-pipe.fit"))
        shutil.copy(os.path.join(DATA, "run.gpx"), os.path.join(folder, "b.gpx"))
        r = self.book.run("--import", folder)  # a read of the pipe would wait past the timeout
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual((counts(r.stdout)["Rides added"], counts(r.stdout)["Other files, passed over"]), (1, 1))
        r = self.book.run("--import", os.path.join(folder, "a-pipe.fit"))
        self.assertEqual(r.returncode, 1)
        self.assertIn("a-pipe.fit: not imported: not a file (a pipe, a device or a socket): not read", r.stderr)

    def test_what_an_archive_may_inflate_to_is_bounded_and_the_refused_named(self):
        bomb = os.path.join(self.book.dir, "bomb.zip")
        with zipfile.ZipFile(bomb, "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr("one-line.gpx", b"<gpx><trk><trkseg>" + b" " * (40 << 20) + b"</trkseg></trk></gpx>")
            z.writestr("activities/ride.gpx", read(os.path.join(DATA, "run.gpx")))
            for i in range(34):
                z.writestr("zeros/%02d.bin" % i, bytes(31 << 20))
            z.writestr("late.gpx", read(os.path.join(DATA, "run.gpx")))
        r = self.book.run("--import", "--all-sports", bomb)
        self.assertEqual(r.returncode, 1)
        self.assertIn("bomb.zip/one-line.gpx: not imported: refused: it inflates to more than 32 MB, more than any "
                      "recording", r.stderr)
        # 34 members of 31 MB of zeros: what fits in 1 GB is read (and passed over as no
        # recording), the rest refused unread, as is all that follows them.
        self.assertIn("bomb.zip/zeros/33.bin: not imported: refused: its archive inflates to more than 1024 MB",
                      r.stderr)
        self.assertIn("bomb.zip/late.gpx: not imported: refused: its archive inflates to more than 1024 MB",
                      r.stderr)
        self.assertEqual((counts(r.stdout)["Rides added"], counts(r.stdout)["Files not imported"]), (1, 5))

    def test_names_reach_the_terminal_without_their_controls(self):
        archive = os.path.join(self.book.dir, "names.zip")
        with zipfile.ZipFile(archive, "w") as z:
            z.writestr("\x1b]52;c;cm0gLXJmIH4=\x07\x1b[2J" + "ride.gpx", read(os.path.join(DATA, "run.gpx")))
            z.writestr("\x1b]0;owned\x07.fit", b"not a recording")
        r = self.book.run("--import", "--all-sports", archive)
        self.assertEqual(counts(r.stdout)["Rides added"], 1)
        self.assertNotIn("\x1b", r.stdout + r.stderr)
        self.assertNotIn("\x07", r.stdout + r.stderr)
        self.assertIn("names.zip/?]52;c;cm0gLXJmIH4=??[2Jride.gpx: ride of", r.stdout)


class Usage(unittest.TestCase):
    def test_usage_errors(self):
        book = Logbook()
        try:
            for args in (["--import"], ["--import", "--quiet"], ["--import", "--every-sport", DATA]):
                with self.subTest(args):
                    r = book.run(*args)
                    self.assertEqual(r.returncode, 2)
                    self.assertIn("vltrlog --import [--all-sports] [--quiet] PATH...", r.stderr)
        finally:
            book.close()

    def test_a_terminal_sees_the_status_line_and_quiet_hides_it(self):
        book = Logbook()
        try:
            paths = [os.path.join(DATA, n) for n in ("garmin_connect.tcx", "run.gpx")] * 2
            for quiet in (False, True):
                master, slave = pty.openpty()
                args = [VLTRLOG, "--import"] + (["--quiet"] if quiet else []) + paths
                p = subprocess.Popen(args, cwd=book.dir, env=book.env(), stdout=subprocess.PIPE, stderr=slave)
                os.close(slave)
                seen = b""
                while True:
                    try:
                        chunk = os.read(master, 4096)
                    except OSError:
                        break
                    if not chunk:
                        break
                    seen += chunk
                p.communicate(timeout=60)
                os.close(master)
                if quiet:
                    self.assertEqual(seen, b"")
                else:
                    self.assertIn(b"\r3 of 4 files read: 2 rides added, 1 already in the log, 0 not rides, 0 failed",
                                  seen)
                    self.assertTrue(seen.endswith(b"\r"), seen[-80:])  # the line is taken away
                book.close()
                book = Logbook()
        finally:
            book.close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
