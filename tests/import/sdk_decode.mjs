// Decodes a FIT file with the FIT protocol's JavaScript SDK and prints its messages as
// JSON: {"fileId": [...], "deviceInfo": [...], "record": [...], "lap": [...],
// "session": [...], "errors": [...]}, times as FIT seconds, enums as numbers.
import { Decoder, Stream } from '@garmin/fitsdk';
import { readFileSync } from 'node:fs';

const stream = Stream.fromBuffer(readFileSync(process.argv[2]));
const decoder = new Decoder(stream);
const crcOk = decoder.checkIntegrity();
const { messages, errors } = decoder.read({
  convertDateTimesToDates: false,
  convertTypesToStrings: false,
  includeUnknownData: false,
  mergeHeartRates: false,
});
const pick = (key) => messages[key] ?? [];
process.stdout.write(JSON.stringify({
  fileId: pick('fileIdMesgs'),
  deviceInfo: pick('deviceInfoMesgs'),
  record: pick('recordMesgs'),
  lap: pick('lapMesgs'),
  session: pick('sessionMesgs'),
  errors: errors.map((e) => String(e.message ?? e)),
  crcOk,
}));
