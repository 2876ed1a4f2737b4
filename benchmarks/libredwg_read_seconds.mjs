// Prints how long the independent DWG reader (the npm package
// @mlightcad/libredwg-web that scripts/setup installs, a test tool only)
// takes to read a DWG drawing into its database: the median of RUNS reads
// (default 5) after one that warms it, in seconds, on the line that starts
// with "seconds ", the file's read from disk included (its read alone where
// it cannot convert the drawing, as told on stderr). scripts/bench gives it to dwgread_bench.exe as the baseline of
// the kit's read.
//
//   node benchmarks/libredwg_read_seconds.mjs PACKAGE_FOLDER FILE [RUNS]

import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [folder, file, runsText] = process.argv.slice(2);
if (!folder || !file) {
  process.stderr.write('usage: libredwg_read_seconds.mjs PACKAGE_FOLDER FILE [RUNS]\n');
  process.exit(2);
}
const runs = Math.max(1, Number(runsText ?? 5));
const reader = await import(pathToFileURL(join(folder, 'dist', 'libredwg-web.js')).href);
const libredwg = await reader.LibreDwg.create(join(folder, 'wasm') + '/');

// A drawing whose conversion into the reader's database fails (it throws on
// the header of some releases) is timed by its read alone, which the reader
// gets through, and says so: a baseline that does less than the kit's read.
let converts = true;
function read() {
  const start = performance.now();
  const dwg = libredwg.dwg_read_data(readFileSync(file), reader.Dwg_File_Type.DWG);
  if (!dwg) throw new Error(`the reader cannot read ${file}`);
  if (converts) {
    try {
      libredwg.convert(dwg);
    } catch (error) {
      converts = false;
      process.stderr.write(`the reader cannot convert ${file} (${error.message}): its read alone is timed\n`);
    }
  }
  const elapsed = performance.now() - start;
  libredwg.dwg_free(dwg);
  return elapsed / 1000;
}

read();
const times = Array.from({ length: runs }, read).sort((a, b) => a - b);
// The reader writes notes of its own; the figure keeps a line of its own.
console.log(`seconds ${times[Math.floor(times.length / 2)].toFixed(6)}`);
