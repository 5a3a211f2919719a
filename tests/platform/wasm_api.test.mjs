// The WebAssembly module under node: its GIF the bytes of the native
// program's file for the same answers, whatever ran before, and its limits
// those of the command line. (The npm package's tests compare every other
// file of the module's Planet with the program's.)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';

const require = createRequire(import.meta.url);
const createBrenmoor = require(process.env.BRENMOOR_WASM_MODULE);
const brenmoor = await createBrenmoor();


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

// The module's GIF for the eight answers.
function gifOf([seed, height, iterations, water, ice, rotation, colourMode, projection]) {
  const planet = new brenmoor.Planet({ seed, height, iterations, water, ice, colourMode,
                                       projection: brenmoor.limits().projections[projection] });
  try {
    assert.equal(planet.problem(), undefined);
    const gif = planet.gif({ rotation });
    assert.equal(gif.error, undefined);
    return Buffer.from(gif);
  } finally {
    planet.delete();
  }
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


// The ranges the page and the package take, against the command line's help.
test('limits() gives the command line\'s ranges and defaults', () => {
  const limits = brenmoor.limits();
  const help = execFileSync(process.env.BRENMOOR_NATIVE_EXE, ['--help'], { encoding: 'utf8' });
  for (const [name, words] of [['mapHeight', 'map height'], ['iterations', 'great-circle cuts'],
                               ['waterPercentage', 'surface water percentage']]) {
    const { low, high } = limits[name];
    assert.match(help, new RegExp(`${words} ${low} to ${high} \\(default ${limits[name].default}\\)`));
  }
  assert.equal(limits.mapHeight.pageHigh, 1024);
  assert.deepEqual(limits.projections.slice(0, 3), ['square', 'mercator', 'spherical']);
});
