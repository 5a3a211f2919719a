// The WebAssembly module's interface under node: the bytes of the native
// program's files (GIF, animation, PNG, every heightmap, texture, normal map,
// mesh, shaded and in a palette) for the same answers, the
// same bytes whatever ran before, and an error, with no file, for each answer
// that is missing or out of range.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';

const require = createRequire(import.meta.url);
const createBrenmoor = require(process.env.BRENMOOR_WASM_MODULE);
const brenmoor = await createBrenmoor();

const names = ['seed', 'mapHeight', 'iterations', 'waterPercentage', 'iceCapPercentage',
               'rotation', 'colorMode', 'projection'];
const answersOf = (list) => Object.fromEntries(names.map((name, i) => [name, list[i]]));

// The file the native program writes for the eight answers.
function nativeFile(list) {
  const dir = mkdtempSync(path.join(tmpdir(), 'brenmoor-'));
  try {
    execFileSync(process.env.BRENMOOR_NATIVE_EXE, {
      cwd: dir, input: `${list.join(' ')} planet\n`, stdio: ['pipe', 'ignore', 'inherit'],
    });
    return readFileSync(path.join(dir, 'planet.gif'));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

function gifOf(list) {
  const result = brenmoor.renderGif(answersOf(list));
  assert.equal(result.error, undefined, list.join(' '));
  return Buffer.from(result.gif);
}

// One set per projection, odd and even map heights, then the ends of every range.
const answerSets = [
  [7, 192, 2000, 65, 8, 0, 0, 0],
  [8, 101, 1500, 60, 10, 90, 0, 1],
  [9, 255, 3000, 70, 12, 45, 0, 2],
  [10, 64, 500, 65, 8, 180, 1, 3],
  [11, 77, 800, 50, 20, 271, 0, 4],
  [12, 128, 1000, 40, 5, 359, 0, 5],
  [13, 33, 100, 65, 8, 360, 0, 6],
  [14, 200, 2500, 80, 30, 1, 0, 7],
  [15, 9, 10, 65, 8, 0, 0, 8],
  [2147483647, 1, 1, 0, 100, 360, 1, 8],
  [0, 512, 5000, 100, 0, 0, 0, 2],
];

test('every projection gives the bytes of the native program', () => {
  for (const list of answerSets) {
    assert.equal(Buffer.compare(gifOf(list), nativeFile(list)), 0, list.join(' '));
  }
});

test('a run gives the same bytes whatever ran before it', () => {
  const disc = [21, 101, 700, 65, 8, 30, 0, 5];
  const first = gifOf(disc);
  gifOf([22, 512, 300, 65, 8, 0, 0, 0]);
  gifOf([23, 3, 5, 65, 8, 0, 1, 1]);
  assert.equal(Buffer.compare(gifOf(disc), first), 0);
});

test('the file is a GIF89a of the size of the picture', () => {
  // Square: twice the map height across; a disc of odd height is one pixel larger.
  for (const [list, width, height] of [[[1, 100, 50, 65, 8, 0, 0, 0], 200, 100],
                                       [[1, 101, 50, 65, 8, 0, 0, 2], 102, 102]]) {
    const gif = gifOf(list);
    assert.equal(gif.subarray(0, 6).toString('latin1'), 'GIF89a');
    assert.equal(gif.readUInt16LE(6), width);
    assert.equal(gif.readUInt16LE(8), height);
    assert.equal(gif[gif.length - 1], 0x3b);  // the trailer
  }
});

const valid = answersOf([7, 64, 100, 65, 8, 0, 0, 2]);
const refused = [
  { name: 'seed below 0', change: { seed: -1 }, field: 'seed' },
  { name: 'seed past 2^31 - 1', change: { seed: 2147483648 }, field: 'seed' },
  { name: 'map height 0', change: { mapHeight: 0 }, field: 'mapHeight' },
  { name: 'map height 4097', change: { mapHeight: 4097 }, field: 'mapHeight' },
  { name: 'map height 2.5', change: { mapHeight: 2.5 }, field: 'mapHeight' },
  { name: 'iterations 32768', change: { iterations: 32768 }, field: 'iterations' },
  { name: 'water 101', change: { waterPercentage: 101 }, field: 'waterPercentage' },
  { name: 'ice -1', change: { iceCapPercentage: -1 }, field: 'iceCapPercentage' },
  { name: 'rotation 361', change: { rotation: 361 }, field: 'rotation' },
  { name: 'colour mode 2', change: { colorMode: 2 }, field: 'colorMode' },
  { name: 'projection 9', change: { projection: 9 }, field: 'projection' },
  { name: 'projection NaN', change: { projection: NaN }, field: 'projection' },
  { name: 'seed as a string', change: { seed: '7' }, field: 'seed' },
  { name: 'projection missing', change: { projection: undefined }, field: 'projection' },
];

for (const { name, change, field } of refused) {
  test(`${name} is refused`, () => {
    const result = brenmoor.renderGif({ ...valid, ...change });
    assert.equal(result.gif, undefined);
    assert.match(result.error, new RegExp(`^${field} must be a whole number from`));
  });
}

test('answers that are not an object are refused', () => {
  for (const answers of [null, 42, 'answers']) {
    const result = brenmoor.renderGif(answers);
    assert.equal(result.gif, undefined);
    assert.equal(result.error, 'the answers must be an object');
  }
});

// The command line's files for options, by the names it was asked to write,
// in a folder that holds the given files beforehand.
function nativeOptionFiles(options, names, given = {}) {
  const dir = mkdtempSync(path.join(tmpdir(), 'brenmoor-'));
  try {
    for (const [name, text] of Object.entries(given)) writeFileSync(path.join(dir, name), text);
    execFileSync(process.env.BRENMOOR_NATIVE_EXE, options, { cwd: dir, stdio: ['ignore', 'ignore', 'inherit'] });
    return names.map((name) => readFileSync(path.join(dir, name)));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

function optionsOf(list) {
  const option = ['--seed', '--height', '--iterations', '--water', '--ice', '--rotation',
                  '--colour-mode', '--projection'];
  return option.flatMap((name, i) => [name, String(list[i])]);
}

// A still picture and a rotating globe, each heightmap format, disc and map.
const fileSets = [
  { name: 'square, PNG heightmap', list: [31, 96, 900, 65, 8, 10, 0, 0], extra: {} },
  { name: 'gnomic SP, PGM heightmap', list: [32, 81, 1300, 55, 12, 200, 1, 8], extra: { heightmapFormat: 'pgm' } },
  { name: 'rotating globe', list: [33, 48, 600, 65, 8, 350, 0, 2], extra: { frames: 10, delay: 4 } },
];

for (const { name, list, extra } of fileSets) {
  test(`renderFiles gives the command line's files: ${name}`, () => {
    const result = brenmoor.renderFiles({ ...answersOf(list), ...extra });
    assert.equal(result.error, undefined);
    const heightmap = `h.${extra.heightmapFormat ?? 'png'}`;
    const animation = extra.frames ? ['--frames', String(extra.frames), '--delay', String(extra.delay)] : [];
    const [gif, heights] = nativeOptionFiles(
      [...optionsOf(list), ...animation, '-o', 'p.gif', '--heightmap', heightmap], ['p.gif', heightmap]);
    const [png] = nativeOptionFiles([...optionsOf(list), '-o', 'p.png'], ['p.png']);
    assert.ok(Buffer.from(result.gif).equals(gif), 'GIF');
    assert.ok(Buffer.from(result.png).equals(png), 'PNG');
    assert.ok(Buffer.from(result.heightmap).equals(heights), 'heightmap');
  });
}

// The files of the map and the looks, each against the command line's.
const redDesert = readFileSync(new URL('../../palettes/red-desert.gpl', import.meta.url), 'utf8');
const mapFileSets = [
  { name: 'GeoTIFF, texture and normal map of a disc', list: [41, 70, 900, 65, 8, 0, 0, 3],
    extra: { heightmapFormat: 'tif', relief: 2.5 },
    options: ['--heightmap', 'h.tif', '--relief', '2.5'] },
  { name: 'raw steps, shaded texture and PNG in a palette', list: [42, 48, 700, 55, 10, 90, 0, 0],
    extra: { heightmapFormat: 'r16', heightmapScale: 'steps', shade: true, relief: 0.3, palette: redDesert },
    options: ['--heightmap', 'h.r16', '--heightmap-scale', 'steps', '--shade', '--relief', '0.3',
              '--palette', 'palette.gpl'] },
  { name: 'full-scale PGM of the Mercator map', list: [43, 37, 800, 65, 8, 0, 1, 1],
    extra: { heightmapFormat: 'pgm', heightmapScale: 'full' }, options: ['--heightmap', 'h.pgm'] },
];

for (const { name, list, extra, options } of mapFileSets) {
  test(`renderFiles gives the command line's files of the map: ${name}`, () => {
    const result = brenmoor.renderFiles({ ...answersOf(list), ...extra,
                                          files: ['png', 'heightmap', 'texture', 'normalMap'] });
    assert.equal(result.error, undefined);
    assert.equal(result.gif, undefined);
    const heightmap = options[1];
    const [png, heights, texture, normals] = nativeOptionFiles(
      [...optionsOf(list), ...options, '-o', 'p.png', '--texture', 't.png', '--normal-map', 'n.png'],
      ['p.png', heightmap, 't.png', 'n.png'], { 'palette.gpl': redDesert });
    assert.ok(Buffer.from(result.png).equals(png), 'PNG');
    assert.ok(Buffer.from(result.heightmap).equals(heights), 'heightmap');
    assert.ok(Buffer.from(result.texture).equals(texture), 'texture');
    assert.ok(Buffer.from(result.normalMap).equals(normals), 'normal map');
  });
}

// The mesh in the page's look, at an odd detail, against the command line's.
test('renderFiles gives the command line\'s mesh', () => {
  const list = [45, 60, 900, 65, 8, 0, 0, 5];
  const result = brenmoor.renderFiles({ ...answersOf(list), shade: true, relief: 3, palette: redDesert,
                                        meshDetail: 31, files: ['mesh'] });
  assert.equal(result.error, undefined);
  const [mesh] = nativeOptionFiles(
    [...optionsOf(list), '--shade', '--relief', '3', '--palette', 'palette.gpl', '--mesh-detail', '31',
     '--mesh', 'm.glb'],
    ['m.glb'], { 'palette.gpl': redDesert });
  assert.ok(Buffer.from(result.mesh).equals(mesh), 'mesh');
});

test('a palette colours the GIF as the command line does', () => {
  const list = [44, 64, 600, 65, 8, 20, 0, 2];
  const result = brenmoor.renderFiles({ ...answersOf(list), palette: redDesert, files: ['gif'] });
  assert.equal(result.error, undefined);
  const [gif] = nativeOptionFiles([...optionsOf(list), '--palette', 'palette.gpl', '-o', 'p.gif'],
                                  ['p.gif'], { 'palette.gpl': redDesert });
  assert.ok(Buffer.from(result.gif).equals(gif));
});

const refusedFiles = [
  { name: 'one frame', change: { frames: 1 }, error: /^frames must be 0, or from 2 to 360/ },
  { name: 'frames 361', change: { frames: 361 }, error: /^frames must be a whole number from 0 to 360/ },
  { name: 'delay 1', change: { frames: 5, delay: 1 }, error: /^delay must be a whole number from 2 to 65535/ },
  { name: 'heightmap as tiff', change: { heightmapFormat: 'tiff' }, error: /^heightmapFormat must be "png", "pgm", "r16" or "tif"$/ },
  { name: 'heightmap format as a number', change: { heightmapFormat: 1 }, error: /^heightmapFormat must be/ },
  { name: 'a GeoTIFF of the Mercator map', change: { projection: 1, heightmapFormat: 'tif' }, error: /^heightmapFormat "tif" needs a map whose rows are equal steps of latitude/ },
  { name: 'an unknown scale', change: { heightmapScale: 'linear' }, error: /^heightmapScale must be "full" or "steps"$/ },
  { name: 'relief 0', change: { relief: 0 }, error: /^relief must be a number above 0, at most 1000$/ },
  { name: 'relief -1', change: { relief: -1 }, error: /^relief must be a number above 0/ },
  { name: 'relief as a string', change: { relief: '2' }, error: /^relief must be a number/ },
  { name: 'relief NaN', change: { relief: NaN }, error: /^relief must be a number/ },
  { name: 'shade as a number', change: { shade: 1 }, error: /^shade must be true or false$/ },
  { name: 'a palette with a bad header', change: { palette: 'JASC-PAL\n' }, error: /^palette line 1: the first line is not 'GIMP Palette'$/ },
  { name: 'a palette value past 255', change: { palette: 'GIMP Palette\n# c\n0 0 256\n' }, error: /^palette line 3: 256 is out of range \(0 to 255\)$/ },
  { name: 'a palette that is not text', change: { palette: 7 }, error: /^palette must be the text of a GIMP palette file$/ },
  { name: 'an unknown file', change: { files: ['gif', 'obj'] }, error: /^files must be a list of "gif", "png", "heightmap", "texture", "normalMap" or "mesh"$/ },
  { name: 'mesh detail 1', change: { files: ['mesh'], meshDetail: 1 }, error: /^meshDetail must be a whole number from 2 to 1024$/ },
  { name: 'mesh detail 1025', change: { files: ['mesh'], meshDetail: 1025 }, error: /^meshDetail must be a whole number from 2 to 1024$/ },
  { name: 'a mesh of the Mercator map', change: { projection: 1, files: ['mesh'] }, error: /^--mesh: the mercator map's rows are not equal steps of latitude, so it has no mesh/ },
];

for (const { name, change, error } of refusedFiles) {
  test(`renderFiles refuses ${name}`, () => {
    const result = brenmoor.renderFiles({ ...valid, ...change });
    assert.equal(result.gif, undefined);
    assert.match(result.error, error);
  });
}
