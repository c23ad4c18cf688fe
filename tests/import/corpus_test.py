"""The corpus of real recordings (corpus/MANIFEST.csv) imported as a rider would import a
folder of them: each file must come out as the manifest says (a ride stored, passed over,
or refused), and each ride stored must hold the figures that the FIT SDK (FIT files) or a
plain ElementTree reading (TCX, GPX) finds in the file, field by field. The counts are
printed for the record: imported right, rightly passed over, rightly refused, wrong."""
import csv
import gzip
import json
import math
import os
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET
from datetime import datetime

from import_samples_test import HERE, SDK, TZ, Logbook

CORPUS = os.path.join(HERE, "corpus")
FIT_EPOCH = 631065600
CLOCK_SET = 0x10000000  # FIT times below this count from the device's power-on
RIDE_SPORTS = {2, 21}  # cycling, e-biking
PASSED = {"not a ride", "empty", "other"}


def manifest():
    with open(os.path.join(CORPUS, "MANIFEST.csv"), newline="") as f:
        return list(csv.DictReader(f))


def content(path):
    with open(path, "rb") as f:
        data = f.read()
    return gzip.decompress(data) if path.endswith(".gz") else data


def local(tag):
    return tag.rsplit("}", 1)[-1]


def iso(text):
    return datetime.fromisoformat(text.strip().replace("Z", "+00:00")).timestamp()


def haversine(a, b):
    r = math.pi / 180
    h = (math.sin((b[0] - a[0]) * r / 2) ** 2 +
         math.cos(a[0] * r) * math.cos(b[0] * r) * math.sin((b[1] - a[1]) * r / 2) ** 2)
    return 2 * 6371008.8 * math.asin(min(1, math.sqrt(h)))


def fit_rides(data):
    """The rides of a FIT file as the FIT SDK reads it: each cycling session's own figures,
    or the records alone where the file has no session."""
    with tempfile.NamedTemporaryFile(suffix=".fit") as f:
        f.write(data)
        f.flush()
        out = subprocess.run(["node", os.path.join(HERE, "sdk_decode.mjs"), f.name], check=True,
                             capture_output=True, text=True).stdout
    d = json.loads(out)
    created = next((m.get("timeCreated") for m in d["fileId"]), None)
    rides = []
    for s in d["session"]:
        if s.get("sport") not in RIDE_SPORTS | {None}:  # a session of no sport is taken as a ride
            continue
        start = s.get("startTime")
        if start is not None and start < CLOCK_SET:
            start = created
        rides.append({"start": start + FIT_EPOCH, "seconds": s.get("totalTimerTime"),
                      "metres": s.get("totalDistance"), "avg_hr": s.get("avgHeartRate"),
                      "max_hr": s.get("maxHeartRate"), "cadence": s.get("avgCadence"),
                      "avg_power": s.get("avgPower"), "max_power": s.get("maxPower"),
                      "calories": s.get("totalCalories"), "ascent": s.get("totalAscent")})
    if not d["session"] and d["record"]:
        recs = [r for r in d["record"] if "timestamp" in r]
        dist = [r["distance"] for r in recs if "distance" in r]
        rides.append({"start": recs[0]["timestamp"] + FIT_EPOCH,
                      "elapsed": recs[-1]["timestamp"] - recs[0]["timestamp"],
                      "metres": dist[-1] - dist[0] if dist else None})
    return rides


def tcx_rides(data):
    """Each biking Activity's laps summed, every LX of a lap's extensions read."""
    rides = []
    for act in ET.fromstring(data).iter():
        if local(act.tag) != "Activity" or "bik" not in act.get("Sport", "").lower():
            continue
        laps = [l for l in act if local(l.tag) == "Lap"]
        ride = {"start": iso(laps[0].get("StartTime")), "seconds": 0, "metres": 0, "calories": 0}
        hr = power = weight_hr = weight_power = 0
        for lap in laps:
            child = {local(c.tag): c for c in lap}
            t = float(child["TotalTimeSeconds"].text)
            ride["seconds"] += t
            ride["metres"] += float(child["DistanceMeters"].text)
            ride["calories"] += int(float(child["Calories"].text)) if "Calories" in child else 0
            for c in lap.iter():
                tag = local(c.tag)
                if tag == "AverageHeartRateBpm":
                    hr, weight_hr = hr + t * float(c[0].text), weight_hr + t
                elif tag == "MaximumHeartRateBpm":
                    ride["max_hr"] = max(ride.get("max_hr", 0), int(c[0].text))
                elif tag == "AvgWatts":
                    power, weight_power = power + t * float(c.text), weight_power + t
                elif tag == "MaxWatts":
                    ride["max_power"] = max(ride.get("max_power", 0), int(float(c.text)))
        if weight_hr:
            ride["avg_hr"] = round(hr / weight_hr)
        if weight_power:
            ride["avg_power"] = round(power / weight_power)
        rides.append(ride)
    return rides


def gpx_rides(data):
    """Each track with times: its first time, its span and the distance along it."""
    rides = []
    for trk in ET.fromstring(data).iter():
        if local(trk.tag) != "trk":
            continue
        pts = []
        for pt in trk.iter():
            times = [c for c in pt if local(c.tag) == "time"]
            if local(pt.tag) == "trkpt" and times:
                pts.append((iso(times[0].text), (float(pt.get("lat")), float(pt.get("lon")))))
        span = pts[-1][0] - pts[0][0] if pts else 0
        metres = sum(haversine(a[1], b[1]) for a, b in zip(pts, pts[1:]))
        if span <= 0 or (span < 60 and metres < 8):
            continue  # no ride: no time, or under a minute without distance
        rides.append({"start": pts[0][0], "elapsed": span, "metres": metres})
    return rides


def reference(path):
    data = content(path)
    kind = path.removesuffix(".gz").rsplit(".", 1)[-1]
    return {"fit": fit_rides, "tcx": tcx_rides, "gpx": gpx_rides}[kind](data)


def differences(row, ref):
    """The fields of a stored ride that differ from the reference's figures."""
    wrong = []
    start = time.localtime(ref["start"])
    if row["RDATE"] != time.strftime("%Y-%m-%d", start):
        wrong.append(("date", row["RDATE"], time.strftime("%Y-%m-%d", start)))
    hour = (start.tm_hour % 12 or 12, "A" if start.tm_hour < 12 else "P")
    if (int(row["STARTHR"]), row["AMPM"]) != hour:
        wrong.append(("start", row["STARTHR"] + row["AMPM"], hour))
    seconds = int(row["HOURS"]) * 3600 + int(row["MINUTES"]) * 60 + int(row["SECONDS"])
    if ref.get("seconds") is not None and abs(seconds - ref["seconds"]) > 1:
        wrong.append(("ride time", seconds, ref["seconds"]))
    if ref.get("elapsed") is not None and abs(seconds - ref["elapsed"]) > max(2, 0.02 * ref["elapsed"]):
        wrong.append(("ride time", seconds, ref["elapsed"]))
    if ref.get("metres") is not None:
        miles = ref["metres"] / 1609.344
        tolerance = 0.0051 if ref.get("seconds") is not None else max(0.0051, 0.02 * miles)
        if abs(float(row["MILES"]) - miles) > tolerance:
            wrong.append(("miles", row["MILES"], round(miles, 3)))
    for field, key in (("AVGHR", "avg_hr"), ("MAXHR", "max_hr"), ("CADENCE", "cadence"),
                       ("AVGPOWER", "avg_power"), ("MAXPOWER", "max_power"), ("CALORIES", "calories")):
        if ref.get(key) and int(row[field]) != round(ref[key]):
            wrong.append((field, row[field], ref[key]))
    if ref.get("ascent") is not None and abs(int(row["CLIMBED"]) - ref["ascent"] / 0.3048) > 1:
        wrong.append(("climbed", row["CLIMBED"], round(ref["ascent"] / 0.3048)))
    return wrong


class TheCorpus(unittest.TestCase):
    def test_every_recording_comes_out_right(self):
        book = Logbook()
        try:
            r = book.run("--import", "--quiet", CORPUS)
            rows = book.rides()
            os.environ["TZ"] = TZ
            time.tzset()
            counts = {"imported right": 0, "rightly passed over": 0, "rightly refused": 0, "wrong": 0}
            wrong = []
            for entry in manifest():
                path = os.path.join(CORPUS, entry["file"])
                name = os.path.basename(path).removesuffix(".gz")
                said = [l for l in r.stdout.splitlines() if l.startswith(path + ": ")]
                refused = path + ": not imported: " in r.stderr
                note = ("Imported from " + name)[:40]  # as much as the note holds
                mine = [x for x in rows if note in (x["NOTE1"], x["NOTE2"])]
                problem = None
                if entry["expected"] == "ride":
                    refs = reference(path)
                    if refused or len(mine) != len(refs):
                        problem = f"{len(mine)} rides stored, {len(refs)} in the file"
                    else:
                        for row, ref in zip(sorted(mine, key=lambda x: (x["RDATE"], x["AMPM"], int(x["STARTHR"]) % 12)),
                                            sorted(refs, key=lambda x: x["start"])):
                            if d := differences(row, ref):
                                problem = d
                elif entry["expected"] in PASSED:
                    if mine or refused or not (said or entry["expected"] == "other"):
                        problem = f"{len(mine)} rides stored, refused: {refused}, said: {said}"
                elif not refused or mine:
                    problem = "not refused"
                outcome = {"ride": "imported right", "refused": "rightly refused"}.get(entry["expected"],
                                                                                    "rightly passed over")
                if problem:
                    outcome = "wrong"
                    wrong.append((entry["file"], problem))
                counts[outcome] += 1
            print("corpus:", ", ".join(f"{v} {k}" for k, v in counts.items()), file=sys.stderr)
            self.maxDiff = None
            self.assertEqual(wrong, [])
            self.assertEqual(sum(counts.values()), len(manifest()))
        finally:
            book.close()


if __name__ == "__main__":
    if not os.path.isdir(SDK):
        print("the FIT SDK is not installed (tools/install-deps.sh): the corpus is not checked")
        sys.exit(77)
    unittest.main(verbosity=2)
