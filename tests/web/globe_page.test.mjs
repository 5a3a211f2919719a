// The page's globe view in chromium's software WebGL: the centre of the view
// shows the texture's colour of the cell there; a drag turns the globe, the
// address keeps the view and a fresh tab opens on it; a new answer draws the
// new planet; turning the largest map at map height 512 holds the main
// thread up for no task over 50 ms; without WebGL the page says so and
// keeps the picture; three.js's GLTFLoader reads the mesh download; and
// screenshots at desktop and phone widths, of the page and of the globe view
// alone (to $BRENMOOR_SCREENSHOTS).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { scriptOf } from '../../src/web/globe_bundle.mjs';
import {
  blobBytes, drag, launch, openPage, pixelsAt, setAnswers, waitForRender, watchLongTasks,
} from './browser.mjs';

let chromium;
before(async () => { chromium = await launch(); });
after(async () => { await chromium?.close(); });

const Planet = 'seed=2024&height=128&iterations=2000&projection=spherical';

// Waits until the globe has drawn the planet of the answers on show.
async function globeDrawn(page) {
  await waitForRender(page);
  await page.waitForFunction(() => {
    const canvas = document.getElementById('globe');
    return Number(canvas.dataset.frames ?? 0) > 0;
  });
  await page.evaluate(() => new Promise((resolve) => { requestAnimationFrame(() => requestAnimationFrame(resolve)); }));
}

// The centre of the globe's canvas, in the viewport.
const canvasCentre = (page) => page.$eval('#globe', (canvas) => {
  const box = canvas.getBoundingClientRect();
  return [box.left + box.width / 2, box.top + box.height / 2];
});

// The red, green and blue of texture cell (x, y), read from the PNG the
// page offers.
async function textureColour(page, x, y) {
  const texture = await blobBytes(page, await page.$eval('#download-texture', (link) => link.href));
  return page.evaluate(async (base64, cx, cy) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                           { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return [...context.getImageData(cx, cy, 1, 1).data.slice(0, 3)];
  }, texture.toString('base64'), x, y);
}

const near = (actual, expected, tolerance, what) => {
  for (let i = 0; i < expected.length; i += 1) {
    assert.ok(Math.abs(actual[i] - expected[i]) <= tolerance, `${what}: ${actual} is not ${expected}`);
  }
};

// Spherical at map height 128: 402 x 201 cells. The view's centre at the
// centre of cells in each quarter of the map, the relief off.
const Cells = [[201, 100], [30, 60], [350, 150], [120, 20]];

test('the centre of the globe shows the texture colour of the cell there', async () => {
  const { page, errors } = await openPage(chromium.browser, `#${Planet}&view=globe&globe=0,0,1.6`);
  await globeDrawn(page);
  for (const [x, y] of Cells) {
    const longitude = -180 + (360 * (x + 0.5)) / 402;
    const latitude = 90 - (180 * (y + 0.5)) / 201;
    await page.evaluate((v) => globeView.globe.setView(v), { longitude, latitude, distance: 1.6 });
    await page.evaluate(() => new Promise((resolve) => { requestAnimationFrame(() => requestAnimationFrame(resolve)); }));
    const [shown] = await pixelsAt(page, [await canvasCentre(page)]);
    near(shown, await textureColour(page, x, y), 3, `cell ${x}, ${y}`);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('a drag turns the globe and the address keeps the view for a fresh tab', async () => {
  const { page } = await openPage(chromium.browser, `#${Planet}&view=globe`);
  await globeDrawn(page);
  const before = await page.screenshot({ encoding: 'base64' });
  const [x, y] = await canvasCentre(page);
  await drag(page, [x, y], [x + 150, y - 40]);
  await page.waitForFunction(() => /[#&]globe=/.test(location.hash) && !location.hash.includes('globe=0.0,20.0,4.00'));
  assert.notEqual(await page.screenshot({ encoding: 'base64' }), before);
  const address = new URL(page.url()).hash;
  const view = /globe=([-\d.]+),([-\d.]+),([\d.]+)/.exec(address).slice(1).map(Number);
  const fresh = await openPage(chromium.browser, address);
  await globeDrawn(fresh.page);
  assert.equal(await fresh.page.$eval('#show-globe', (radio) => radio.checked), true);
  assert.equal(await fresh.page.$eval('#view-picture', (view) => view.hidden), true);
  const opened = await fresh.page.evaluate(() => globeView.globe.view());
  near([opened.longitude, opened.latitude, opened.distance], view, 0.06, 'the view of the link');
  await fresh.page.close();
  await page.close();
});

test('a new answer draws the new planet on the globe, relief and all', async () => {
  const { page } = await openPage(chromium.browser, `#${Planet}&view=globe&globe-relief=1`);
  await globeDrawn(page);
  const before = await page.screenshot({ encoding: 'base64' });
  const frames = await page.$eval('#globe', (canvas) => Number(canvas.dataset.frames));
  await setAnswers(page, { seed: 99 });
  await globeDrawn(page);
  await page.waitForFunction((n) => Number(document.getElementById('globe').dataset.frames) > n, {}, frames);
  assert.notEqual(await page.screenshot({ encoding: 'base64' }), before);
  await page.close();
});

test('turning the globe of map height 512 holds the main thread up for no task over 50 ms', async () => {
  const { page } = await openPage(chromium.browser, '#seed=7&height=512&iterations=5000&projection=spherical&view=globe&globe-relief=1');
  await globeDrawn(page);
  const longTasks = await watchLongTasks(page);
  const [x, y] = await canvasCentre(page);
  for (let i = 0; i < 6; i += 1) await drag(page, [x - 100, y], [x + 100, y - 30], 20);
  await page.evaluate(() => new Promise((resolve) => { requestAnimationFrame(() => requestAnimationFrame(resolve)); }));
  assert.deepEqual(await longTasks(), []);
  await page.close();
});

test('without WebGL the page says so and keeps the picture', async () => {
  const plain = await launch({ webgl: false });
  try {
    const { page, errors } = await openPage(plain.browser, `#${Planet}&view=globe`);
    await waitForRender(page);
    assert.match(await page.$eval('#globe-message', (p) => (p.hidden ? '' : p.textContent)), /cannot draw the globe: it has no WebGL/);
    assert.equal(await page.$eval('#view-picture', (view) => view.hidden), false);
    assert.equal(await page.$eval('#show-globe', (radio) => radio.disabled), true);
    assert.ok((await page.$eval('#preview', (image) => image.naturalWidth)) > 0);
    assert.deepEqual(errors, []);
  } finally {
    await plain.close();
  }
});

test('three.js reads the mesh download with its vertices, triangles and texture', async () => {
  const { page } = await openPage(chromium.browser, `#${Planet}&mesh-detail=24`);
  await waitForRender(page);
  const mesh = await blobBytes(page, await page.$eval('#download-mesh', (link) => link.href));
  await page.addScriptTag({ content: await scriptOf("export { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';", 'Loaders') });
  const loaded = await page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const gltf = await new Loaders.GLTFLoader().parseAsync(bytes.buffer, '');
    const meshes = [];
    gltf.scene.traverse((node) => { if (node.isMesh) meshes.push(node); });
    const { geometry, material } = meshes[0];
    return {
      meshes: meshes.length, vertices: geometry.attributes.position.count, indices: geometry.index.count,
      normals: geometry.attributes.normal.count, uvs: geometry.attributes.uv.count,
      texture: [material.map.image.width, material.map.image.height],
    };
  }, mesh.toString('base64'));
  // Detail 24: 6 x 576 + 2 points, 25 + 2 x 11 on the seam, 10 at the poles.
  assert.deepEqual(loaded, { meshes: 1, vertices: 3515, indices: 20736, normals: 3515, uvs: 3515, texture: [402, 201] });
  await page.close();
});

for (const shot of [
  { name: 'desktop', viewport: { width: 1280, height: 900 } },
  { name: 'phone', viewport: { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 } },
]) {
  test(`the globe view reads at ${shot.name} width`, async () => {
    const { page } = await openPage(chromium.browser, `#${Planet}&view=globe&globe-relief=1&relief=4&globe=40,25,4.20`, shot.viewport);
    await globeDrawn(page);
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - innerWidth);
    assert.ok(overflow <= 0, `${overflow} pixels wider than the screen`);
    const folder = process.env.BRENMOOR_SCREENSHOTS ?? 'web-screenshots';
    mkdirSync(folder, { recursive: true });
    await page.screenshot({ path: path.join(folder, `globe-${shot.name}.png`), fullPage: true });
    // The globe view alone, the README's picture of it.
    await (await page.$('.preview')).screenshot({ path: path.join(folder, `globe-view-${shot.name}.png`) });
    await page.close();
  });
}
