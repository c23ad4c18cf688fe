// A six-hour ride recorded at one point a second, as a FIT file written with the FIT
// protocol's JavaScript SDK, for the ride study's benchmark: the same points as the
// benchmark's own (a loop ridden around, heart rate, cadence and power that vary), a lap
// each hour.
//   node ridestudy_bench.mjs SDK_FOLDER OUT.fit
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const { Encoder, Profile } = await import(pathToFileURL(join(process.argv[2], 'src', 'index.js')).href);
const start = new Date('2026-06-01T08:00:00Z');
const fitSeconds = (ms) => Math.round(ms / 1000) - 631065600;
const semicircles = (deg) => Math.round(deg * 2147483648 / 180);
const e = new Encoder();
e.onMesg(Profile.MesgNum.FILE_ID, { type: 'activity', manufacturer: 'development', product: 0, timeCreated: start, serialNumber: 1 });
let metres = 0;
for (let s = 0; s < 6 * 3600; s++) {
  const a = s / 600;
  const speed = 7 + 2 * Math.sin(s / 97);
  metres += speed;
  e.onMesg(Profile.MesgNum.RECORD, {
    timestamp: new Date(start.getTime() + s * 1000),
    positionLat: semicircles(45 + 0.02 * Math.sin(a)),
    positionLong: semicircles(-122 + 0.03 * Math.cos(a)),
    altitude: 100 + 50 * Math.sin(s / 900),
    distance: metres,
    speed,
    heartRate: 140 + Math.trunc(20 * Math.sin(s / 300)),
    cadence: 85 + Math.trunc(10 * Math.sin(s / 50)),
    power: 200 + Math.trunc(120 * Math.sin(s / 40)) + (s % 1800 < 60 ? 300 : 0),
  });
  if ((s + 1) % 3600 === 0) {
    e.onMesg(Profile.MesgNum.LAP, {
      timestamp: new Date(start.getTime() + s * 1000), startTime: new Date(start.getTime() + (s - 3599) * 1000),
      totalElapsedTime: 3600, totalTimerTime: 3600, messageIndex: Math.trunc(s / 3600),
    });
  }
}
const end = new Date(start.getTime() + 6 * 3600 * 1000);
e.onMesg(Profile.MesgNum.SESSION, {
  timestamp: end, startTime: start, totalElapsedTime: 21600, totalTimerTime: 21600, totalDistance: metres,
  sport: 'cycling', numLaps: 6, firstLapIndex: 0, messageIndex: 0,
});
e.onMesg(Profile.MesgNum.ACTIVITY, { timestamp: end, numSessions: 1, totalTimerTime: 21600, type: 'manual' });
writeFileSync(process.argv[3], e.close());
