// The baseline of the import benchmark: the FIT protocol's JavaScript SDK decoding every
// .fit file of a folder in one process, as the import reads them (integrity checked, the
// messages decoded). Prints how many records it decoded.
//   node import_bench.mjs SDK_FOLDER FIT_FOLDER
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const { Decoder, Stream } = await import(pathToFileURL(join(process.argv[2], 'src', 'index.js')).href);
const folder = process.argv[3];
let records = 0;
for (const name of readdirSync(folder).sort()) {
  if (!name.endsWith('.fit')) continue;
  const decoder = new Decoder(Stream.fromBuffer(readFileSync(join(folder, name))));
  if (!decoder.checkIntegrity()) throw new Error(`${name}: damaged`);
  const { messages, errors } = decoder.read({ convertDateTimesToDates: false, mergeHeartRates: false });
  if (errors.length > 0) throw new Error(`${name}: ${errors[0]}`);
  records += (messages.recordMesgs ?? []).length;
}
process.stdout.write(`${records}\n`);
