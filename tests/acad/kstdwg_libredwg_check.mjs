// kstdwg on the DWG samples against an independent DWG reader.
//
//   node kstdwg_libredwg_check.mjs SAMPLES WINE KSTDWG
//
// Reads sample_AC1015.dwg and sample_AC1014.dwg with the independent reader
// (the npm package @mlightcad/libredwg-web, a test tool only, which
// scripts/setup installs into KST_NODE_TOOLS, by default
// ~/.cache/kestrin/node) and with kstdwg, and compares the model-space
// entities each finds by type and layer. The reader must open each file
// without a critical error (it notes classes it does not know, code 64, for
// the files as AutoCAD saved them). The samples saved by the kit (kstdwg
// --save-as, in their own releases, sample_AC1015.dwg also in R13, R14 and
// R2004, and the 2007 and 2018 samples in R2004, where the kit stores what
// it cannot write in their own) are compared the same way: the reader must
// open what the kit wrote and find the entities the kit finds in it; a save
// into the release read keeps the shapes' numbers in their shape files.
// Dimensions of the classes AutoCAD saves into every release (arc lengths,
// jogged radii), written as a DXF file here and saved by the kit in R14,
// R2000 and R2004, must come back from the reader with every field as the
// DXF gave it.
// What the two readers find otherwise is listed below with why. Without the
// samples there is nothing to compare and the check passes; without the
// package it skips (status 77) and says so.

import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { homedir, tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const SKIP = 77;
const FILES = ['sample_AC1015.dwg', 'sample_AC1014.dwg'];
// The saves of the samples that are compared, as sample and release.
const SAVES = [
  ['sample_AC1015.dwg', 'AC1015'], ['sample_AC1015.dwg', 'AC1012'],
  ['sample_AC1015.dwg', 'AC1014'], ['sample_AC1015.dwg', 'AC1018'],
  ['sample_AC1014.dwg', 'AC1014'], ['sample_AC1018.dwg', 'AC1018'],
  ['sample_AC1021.dwg', 'AC1018'], ['sample_AC1032.dwg', 'AC1018'],
];
// Errors of the reader from this bit up mean it could not read the file;
// those below are notes (64: a class it does not know).
const CRITICAL_ERROR = 128;

// The reader names a polyline by its kind.
const READER_TYPES = { POLYLINE2D: 'POLYLINE', POLYLINE3D: 'POLYLINE' };
// Entities the kit finds that the reader leaves out of its entities, by
// "type layer": it does not convert meshes, PDF underlays, regions and
// polyface meshes (the POLYLINE 422) into its database. Release 14 keeps
// the layers' names in upper case.
const KIT_ONLY = {
  'sample_AC1015.dwg': {
    'MESH 0': 1, 'MESH Layer_color_80': 1, 'PDFUNDERLAY 0': 1, 'REGION 0': 1, 'POLYLINE 0': 1,
  },
  'sample_AC1014.dwg': {
    'MESH 0': 1, 'MESH LAYER_COLOR_80': 1, 'PDFUNDERLAY 0': 1, 'REGION 0': 1, 'POLYLINE 0': 1,
  },
};

const [samples, wine, kstdwg] = process.argv.slice(2);
if (!samples || !wine || !kstdwg) {
  process.stderr.write('usage: kstdwg_libredwg_check.mjs SAMPLES WINE KSTDWG\n');
  process.exit(2);
}
const present = FILES.filter((f) => existsSync(join(samples, f)));
if (present.length === 0) {
  console.log('no DWG samples: nothing to compare');
  process.exit(0);
}
const tools =
  process.env.KST_NODE_TOOLS ??
  join(process.env.XDG_CACHE_HOME ?? join(homedir(), '.cache'), 'kestrin', 'node');
const folder = join(tools, 'node_modules', '@mlightcad', 'libredwg-web');
if (!existsSync(join(folder, 'dist', 'libredwg-web.js'))) {
  console.log(`skipped: the independent DWG reader is not installed in ${folder} (scripts/setup)`);
  process.exit(SKIP);
}
const reader = await import(pathToFileURL(join(folder, 'dist', 'libredwg-web.js')).href);
const libredwg = await reader.LibreDwg.create(join(folder, 'wasm') + '/');

// The reader's model-space entities as counts by "type layer", and the
// error code it reports for the file (0 for none); it reports that code
// through console.warn only.
function readerCounts(path) {
  let error = 0;
  const warn = console.warn;
  console.warn = (...args) => {
    const m = /error code: (\d+)/.exec(args.join(' '));
    if (m) error = Math.max(error, Number(m[1]));
    else warn(...args);
  };
  let dwg;
  try {
    dwg = libredwg.dwg_read_data(readFileSync(path), reader.Dwg_File_Type.DWG);
  } finally {
    console.warn = warn;
  }
  const counts = new Map();
  if (!dwg || error >= CRITICAL_ERROR) return { error: Math.max(error, CRITICAL_ERROR), counts };
  const db = libredwg.convert(dwg);
  libredwg.dwg_free(dwg);
  const model = db.tables.BLOCK_RECORD.entries.find((b) => b.name.toUpperCase() === '*MODEL_SPACE');
  for (const e of db.entities) {
    if (!model || e.ownerBlockRecordSoftId !== model.handle) continue;
    const key = `${READER_TYPES[e.type] ?? e.type} ${e.layer}`;
    counts.set(key, (counts.get(key) ?? 0) + 1);
  }
  return { error, counts };
}

// kstdwg's listing. A run that ends at once with no output at all is Wine
// failing to start while many processes start beside it (seen at the start
// of a full test run), not the kit: it is run once more.
function runKstdwg(...args) {
  const options = { encoding: 'utf8', maxBuffer: 1 << 28 };
  try {
    return execFileSync(wine, [kstdwg, ...args], options);
  } catch (error) {
    if (error.stdout || error.stderr) throw error;
    return execFileSync(wine, [kstdwg, ...args], options);
  }
}

function kitCounts(path) {
  const out = runKstdwg(path);
  const counts = new Map();
  for (const line of out.replaceAll('\r', '').split('\n')) {
    const m = /^ENTITY (\S+) (.*) (\d+)$/.exec(line);
    if (m) counts.set(`${m[1]} ${m[2]}`, Number(m[3]));
  }
  return counts;
}

let failures = 0;
let passes = 0;
// saved: a file the kit wrote, which holds the entities the reader does
// not convert only where the kit wrote them.
function compare(label, path, only, saved) {
  const theirs = readerCounts(path);
  const ours = kitCounts(path);
  const keys = new Set([...ours.keys(), ...theirs.counts.keys(), ...Object.keys(only)]);
  const wrong = [];
  if (theirs.error >= CRITICAL_ERROR) wrong.push(`the reader cannot read it: error ${theirs.error}`);
  for (const key of [...keys].sort()) {
    const found = ours.get(key) ?? 0;
    const extra = saved ? Math.min(only[key] ?? 0, found) : (only[key] ?? 0);
    const expected = (theirs.counts.get(key) ?? 0) + extra;
    if (expected !== found) wrong.push(`${key}: kstdwg ${found}, the reader ${theirs.counts.get(key) ?? 0}`);
  }
  if (ours.size === 0) wrong.push('kstdwg lists no entity');
  if (wrong.length) {
    failures++;
    console.log(`FAIL ${label}\n  ${wrong.join('\n  ')}`);
  } else {
    passes++;
    console.log(`ok ${label}: ${[...ours.values()].reduce((a, b) => a + b, 0)} entities`);
  }
}

// The numbers of the file's shapes in their shape files, which only the
// bits hold: a save into the release read keeps them.
function shapeNumbers(path) {
  const warn = console.warn;
  console.warn = () => {};
  try {
    const dwg = libredwg.dwg_read_data(readFileSync(path), reader.Dwg_File_Type.DWG);
    if (!dwg) return [];
    const shapes = libredwg.dwg_getall_entity_by_type(dwg, reader.Dwg_Object_Type.DWG_TYPE_SHAPE);
    const numbers = (shapes ?? []).map((e) => libredwg.dwg_dynapi_entity_value(e, 'style_id').data);
    libredwg.dwg_free(dwg);
    return numbers;
  } finally {
    console.warn = warn;
  }
}

// Dimensions of the classes AutoCAD saves into the files of every release,
// each with its block, as a DXF file gives them, and the fields the reader
// must decode from the kit's save of them with the same values (its names;
// points as x, y, z; the arc's angles in radians in both files, the jog's
// in degrees in the DXF and radians in the DWG).
const CLASS_DIMENSIONS = [
  {
    type: 'ARC_DIMENSION', marker: 'AcDbArcDimension', kind: 5,
    groups: [[13, [5, 0.5, 0]], [14, [0.25, 5, 0]], [15, [0.5, -0.75, 0]], [70, 1], [40, 0.25],
      [41, 1.5], [71, 1], [16, [6, 6.5, 0]], [17, [7.25, 7, 0]]],
    fields: { xline1_pt: [5, 0.5, 0], xline2_pt: [0.25, 5, 0], center_pt: [0.5, -0.75, 0],
      is_partial: 1, arc_start_param: 0.25, arc_end_param: 1.5, has_leader: 1,
      leader1_pt: [6, 6.5, 0], leader2_pt: [7.25, 7, 0] },
  },
  {
    type: 'LARGE_RADIAL_DIMENSION', marker: 'AcDbRadialDimensionLarge', kind: 4,
    groups: [[13, [13, 21, 0]], [14, [11, 19.5, 0]], [15, [12.5, 20.25, 0]], [40, 45]],
    fields: { chord_pt: [13, 21, 0], ovr_center: [11, 19.5, 0], jog_pt: [12.5, 20.25, 0],
      jog_angle: Math.PI / 4 },
  },
];

function classDimensionsDxf() {
  const lines = [];
  const group = (code, value) => {
    if (Array.isArray(value)) value.forEach((v, i) => lines.push(code + 10 * i, v));
    else lines.push(code, value);
  };
  group(0, 'SECTION'); group(2, 'HEADER'); group(9, '$ACADVER'); group(1, 'AC1032');
  group(0, 'ENDSEC'); group(0, 'SECTION'); group(2, 'BLOCKS');
  CLASS_DIMENSIONS.forEach((d, i) => {
    group(0, 'BLOCK'); group(8, '0'); group(2, `*D${i + 1}`); group(70, 1); group(10, [0, 0, 0]);
    group(0, 'LINE'); group(8, '0'); group(10, [0, 0, 0]); group(11, [3, 4, 0]);
    group(0, 'ENDBLK'); group(8, '0');
  });
  group(0, 'ENDSEC'); group(0, 'SECTION'); group(2, 'ENTITIES');
  CLASS_DIMENSIONS.forEach((d, i) => {
    group(0, d.type); group(5, (0x40 + i).toString(16).toUpperCase()); group(100, 'AcDbEntity');
    group(8, 'Dims'); group(100, 'AcDbDimension'); group(2, `*D${i + 1}`);
    group(10, [1 + i, 2, 0]); group(11, [3, 3 + i, 0]); group(70, d.kind | 32);
    group(100, d.marker);
    for (const [code, value] of d.groups) group(code, value);
  });
  group(0, 'ENDSEC'); group(0, 'EOF');
  return lines.join('\n') + '\n';
}

// The reader's fields of the class dimensions in the kit's file, against
// the values the DXF gave.
function compareClassDimensions(label, path) {
  const warn = console.warn;
  console.warn = () => {};
  const wrong = [];
  try {
    const dwg = libredwg.dwg_read_data(readFileSync(path), reader.Dwg_File_Type.DWG);
    CLASS_DIMENSIONS.forEach((d, i) => {
      const found = dwg ? libredwg.dwg_getall_entity_by_type(
        dwg, reader.Dwg_Object_Type[`DWG_TYPE_${d.type}`]) ?? [] : [];
      if (found.length !== 1) {
        wrong.push(`${d.type}: the reader finds ${found.length}`);
        return;
      }
      const fields = { ...d.fields, def_pt: [1 + i, 2, 0], text_midpt: [3, 3 + i] };
      for (const [name, expected] of Object.entries(fields)) {
        const r = libredwg.dwg_dynapi_entity_value(found[0], name);
        const v = r && r.success ? r.data : undefined;
        const got = v !== null && typeof v === 'object' ? [v.x, v.y, v.z].slice(0, expected.length) : v;
        const same = Array.isArray(expected)
          ? Array.isArray(got) && expected.every((e, k) => Math.abs(e - got[k]) <= 1e-9)
          : typeof got === 'number' && Math.abs(got - expected) <= 1e-9;
        if (!same) wrong.push(`${d.type} ${name}: ${JSON.stringify(got)}, written ${JSON.stringify(expected)}`);
      }
    });
    if (dwg) libredwg.dwg_free(dwg);
  } finally {
    console.warn = warn;
  }
  if (wrong.length) {
    failures++;
    console.log(`FAIL ${label}\n  ${wrong.join('\n  ')}`);
  } else {
    passes++;
    console.log(`ok ${label}`);
  }
}

for (const name of present) compare(name, join(samples, name), KIT_ONLY[name] ?? {}, false);
const scratch = mkdtempSync(join(tmpdir(), 'kstdwg-libredwg-'));
try {
  for (const [name, release] of SAVES) {
    if (!existsSync(join(samples, name))) continue;
    const out = join(scratch, `${release}_${name}`);
    runKstdwg('--save-as', release, join(samples, name), out);
    const only = KIT_ONLY[name] ?? KIT_ONLY['sample_AC1015.dwg'];
    compare(`${name} saved as ${release}`, out, only, true);
    if (name.includes(release)) {
      const read = shapeNumbers(join(samples, name)), saved = shapeNumbers(out);
      if (JSON.stringify(read) !== JSON.stringify(saved)) {
        failures++;
        console.log(`FAIL ${name} saved as ${release}: shape numbers ${saved}, read ${read}`);
      }
    }
  }
  const dimensions = join(scratch, 'class-dimensions.dxf');
  writeFileSync(dimensions, classDimensionsDxf());
  for (const release of ['AC1014', 'AC1015', 'AC1018']) {
    const out = join(scratch, `class-dimensions-${release}.dwg`);
    runKstdwg('--save-as', release, dimensions, out);
    compareClassDimensions(`the class dimensions saved as ${release}`, out);
  }
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
