// The page's files against the native program's: for each row, every
// control is set through the page, and the preview and each download must
// equal the file that the commands the page shows write, byte for byte.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  FileKinds, download, launch, nativeFiles, offeredFiles, openPage, setAnswers, shownCommands, waitForRender,
  blobBytes,
} from './browser.mjs';

// Every projection, both colour modes, odd and even heights, both heightmap
// formats, rotations at 0, 360 and between, a rotating globe and the largest run.
const Cases = [
  { name: 'square', seed: 11, height: 96, iterations: 800, water: 65, ice: 8, rotation: 0, 'colour-mode': 0, projection: 'square', frames: 0, delay: 8, 'heightmap-format': 'png' },
  { name: 'mercator-sea-and-land', seed: 12, height: 77, iterations: 1200, water: 40, ice: 20, rotation: 90, 'colour-mode': 1, projection: 'mercator', frames: 0, delay: 8, 'heightmap-format': 'pgm' },
  { name: 'spherical', seed: 13, height: 128, iterations: 2000, water: 70, ice: 12, rotation: 200, 'colour-mode': 0, projection: 'spherical', frames: 0, delay: 8, 'heightmap-format': 'png' },
  { name: 'orthographic-np-sea-and-land', seed: 14, height: 101, iterations: 500, water: 50, ice: 8, rotation: 360, 'colour-mode': 1, projection: 'orthographic-np', frames: 0, delay: 8, 'heightmap-format': 'png' },
  { name: 'orthographic-sp', seed: 15, height: 64, iterations: 1500, water: 65, ice: 30, rotation: 45, 'colour-mode': 0, projection: 'orthographic-sp', frames: 0, delay: 8, 'heightmap-format': 'pgm' },
  { name: 'stereographic-np', seed: 16, height: 90, iterations: 2500, water: 80, ice: 5, rotation: 271, 'colour-mode': 0, projection: 'stereographic-np', frames: 0, delay: 8, 'heightmap-format': 'png' },
  { name: 'stereographic-sp-sea-and-land', seed: 17, height: 33, iterations: 100, water: 0, ice: 100, rotation: 1, 'colour-mode': 1, projection: 'stereographic-sp', frames: 0, delay: 8, 'heightmap-format': 'png' },
  { name: 'gnomic-np', seed: 18, height: 120, iterations: 3000, water: 100, ice: 0, rotation: 180, 'colour-mode': 0, projection: 'gnomic-np', frames: 0, delay: 8, 'heightmap-format': 'pgm' },
  { name: 'gnomic-sp', seed: 2147483647, height: 1, iterations: 1, water: 65, ice: 8, rotation: 359, 'colour-mode': 0, projection: 'gnomic-sp', frames: 0, delay: 8, 'heightmap-format': 'png' },
  { name: 'rotating-globe', seed: 19, height: 64, iterations: 1000, water: 65, ice: 8, rotation: 30, 'colour-mode': 0, projection: 'spherical', frames: 12, delay: 5, 'heightmap-format': 'png' },
  { name: 'largest', seed: 0, height: 512, iterations: 5000, water: 65, ice: 8, rotation: 0, 'colour-mode': 0, projection: 'orthographic-np', frames: 0, delay: 8, 'heightmap-format': 'png' },
  // every heightmap format and scale, the shading, the relief and the palettes
  { name: 'geotiff-shaded-hypsometric', seed: 20, height: 80, iterations: 900, water: 60, ice: 10, rotation: 15, 'colour-mode': 0, projection: 'spherical', frames: 0, delay: 8, 'heightmap-format': 'tif', shade: true, 'relief-value': '2.5', palette: 'hypsometric', 'mesh-detail': 41 },
  { name: 'raw-steps-red-desert-globe', seed: 21, height: 48, iterations: 700, water: 65, ice: 8, rotation: 0, 'colour-mode': 0, projection: 'stereographic-np', frames: 6, delay: 8, 'heightmap-format': 'r16', 'heightmap-scale': 'steps', shade: false, 'relief-value': '0.5', palette: 'red-desert', 'mesh-detail': 2 },
  { name: 'shaded-mercator-greyscale', seed: 22, height: 64, iterations: 1100, water: 50, ice: 15, rotation: 200, 'colour-mode': 1, projection: 'mercator', frames: 0, delay: 8, 'heightmap-format': 'pgm', 'heightmap-scale': 'full', shade: true, 'relief-value': '1', palette: 'greyscale' },
];

const controls = (row) => Object.fromEntries(Object.entries(row).filter(([key]) => key !== 'name'));

let chromium;
let page;
let errors;
before(async () => {
  chromium = await launch();
  ({ page, errors } = await openPage(chromium.browser, '#seed=1&height=16'));
  await waitForRender(page);
});
after(async () => { await chromium?.close(); });

// The rows run one after the other in the same page, as a person would move
// from one planet to the next.
for (const row of Cases) {
  test(row.name, async () => {
    await setAnswers(page, controls(row));
    await waitForRender(page);
    const lines = await shownCommands(page);
    const native = nativeFiles(lines);
    const offered = await offeredFiles(page);
    // Every kind but the mesh of a Mercator map, which neither has.
    const kinds = FileKinds.filter((kind) => kind !== 'mesh' || row.projection !== 'mercator');
    assert.deepEqual(Object.keys(offered).sort(), [...kinds].sort());
    assert.deepEqual(Object.keys(native).sort(), [...kinds].sort());
    for (const kind of kinds) {
      assert.equal(offered[kind].name, native[kind].name, `${kind} file name`);
      assert.ok(offered[kind].bytes.equals(native[kind].bytes), `${kind} bytes differ from ${lines.map((words) => words.join(' ')).join('; ')}`);
    }
    const preview = await blobBytes(page, await page.$eval('#preview', (image) => image.src));
    assert.ok(preview.equals(native.gif.bytes), 'the preview is not the GIF');
    assert.deepEqual(errors, []);
  });
}

// A real click saves the file under its name. chromium lets a tab save one
// file unasked, so each kind is saved from a fresh tab on the row's link.
for (const [kind, id, row] of [['gif', 'gif', Cases[9]], ['png', 'png', Cases[2]], ['heightmap', 'heightmap', Cases[1]],
                               ['texture', 'texture', Cases[11]], ['normalMap', 'normal-map', Cases[12]]]) {
  test(`download-${id} saves the ${row.name} file`, async () => {
    await setAnswers(page, controls(row));
    await waitForRender(page);
    const native = nativeFiles(await shownCommands(page));
    const fresh = await openPage(chromium.browser, new URL(page.url()).hash);
    await waitForRender(fresh.page);
    const saved = await download(fresh.page, `download-${id}`);
    assert.equal(saved.name, native[kind].name);
    assert.ok(saved.bytes.equals(native[kind].bytes), `the saved ${kind} differs`);
    await fresh.page.close();
  });
}
