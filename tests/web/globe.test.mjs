// The globe view's code (src/web/globe.js, bundled with three.js as the page
// bundles it) on a planet made here, each cell a colour of its own, in
// chromium's software WebGL: the colour at the centre of the view is that of
// the cell there; a drag, the arrow keys and the wheel move the view within
// its bounds and report it; relief lights the surface from a fixed
// direction and raises the land by its rise; a new planet of another size
// replaces the old one; turning holds the main thread up for no task longer
// than 50 ms; and without WebGL the code says so.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { globeScript } from '../../src/web/globe_bundle.mjs';
import { drag, launch, pixelsAt, watchLongTasks } from './browser.mjs';

const Size = 600;  // the canvas, square, in CSS pixels
const Centre = [Size / 2, Size / 2];

let chromium;
let script;
before(async () => {
  chromium = await launch();
  script = await globeScript();
});
after(async () => { await chromium?.close(); });

// A map of columns x rows cells: cell (x, y) coloured [8x + 4, 16y + 8, 160]
// (so every cell of a 32 x 16 map differs), risen by rise(x, y).
function planetSource(columns, rows, rise) {
  return `(() => {
    const colours = new Uint8Array(${columns * rows * 4});
    const rises = new Float32Array(${columns * rows});
    for (let y = 0; y < ${rows}; y += 1) {
      for (let x = 0; x < ${columns}; x += 1) {
        colours.set([(8 * x + 4) % 256, (16 * y + 8) % 256, 160, 255], 4 * (y * ${columns} + x));
        rises[y * ${columns} + x] = (${rise})(x, y);
      }
    }
    return { width: ${columns}, height: ${rows}, colours, rises };
  })()`;
}

const cellColour = (x, y) => [(8 * x + 4) % 256, (16 * y + 8) % 256, 160];

// A page with the globe on a canvas, the views it reported in window.views.
async function globePage(browser = chromium.browser) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.setViewport({ width: Size, height: Size });
  await page.setContent(`<!DOCTYPE html><html><body style="margin:0;background:#000">
    <canvas id="globe" style="display:block;width:${Size}px;height:${Size}px"></canvas>
    <script>${script}</script></body></html>`);
  return { page, errors };
}

async function startGlobe(page, planet = planetSource(32, 16, '() => 0')) {
  await page.evaluate(`
    window.views = [];
    window.globe = new BrenmoorGlobe.Globe(document.getElementById('globe'),
                                           { onViewChange: (view) => window.views.push(view) });
    globe.setPlanet(${planet});`);
  await nextFrame(page);
}

// Waits until the globe has drawn a frame after whatever came before.
function nextFrame(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const drawn = globe.frames;
    globe.requestFrame();
    const check = () => (globe.frames > drawn ? resolve() : requestAnimationFrame(check));
    requestAnimationFrame(check);
  }));
}

async function setView(page, view) {
  await page.evaluate((v) => globe.setView(v), view);
  await nextFrame(page);
}

// Lets a report that setting the view has scheduled arrive (a timer set later
// fires later), then forgets the reports so far.
async function reportsSettled(page) {
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 500)));
  await page.evaluate(() => { window.views = []; });
}

const near = (actual, expected, tolerance, what) => {
  for (let i = 0; i < expected.length; i += 1) {
    assert.ok(Math.abs(actual[i] - expected[i]) <= tolerance, `${what}: ${actual} is not ${expected}`);
  }
};

// The centres of cells in each quarter of the map, near the poles and on
// both sides of the meridian of 180 degrees.
const Cells = [[16, 8], [0, 7], [31, 8], [5, 2], [24, 13], [10, 0]];

test('the centre of the view shows the colour of the cell at its longitude and latitude', async () => {
  const { page, errors } = await globePage();
  await startGlobe(page);
  for (const [x, y] of Cells) {
    const longitude = -180 + (360 * (x + 0.5)) / 32;
    const latitude = Math.max(-85, Math.min(85, 90 - (180 * (y + 0.5)) / 16));
    await setView(page, { longitude, latitude, distance: 1.6 });
    const [shown] = await pixelsAt(page, [Centre]);
    near(shown, cellColour(x, y), 2, `cell ${x}, ${y}`);
  }
  assert.deepEqual(errors, []);
  await page.close();
});

test('a drag turns the globe, changes the picture and reports the view once it settles', async () => {
  const { page } = await globePage();
  await startGlobe(page);
  await setView(page, { longitude: 0, latitude: 0, distance: 4 });
  await reportsSettled(page);
  const before = await page.screenshot({ encoding: 'base64' });
  await drag(page, Centre, [Centre[0] + 120, Centre[1] + 60]);
  await page.waitForFunction(() => window.views.length > 0);
  const view = await page.evaluate(() => globe.view());
  // Dragged right and down: the land to the west and the north comes into view.
  assert.ok(view.longitude < -5, `longitude ${view.longitude}`);
  assert.ok(view.latitude > 5, `latitude ${view.latitude}`);
  assert.deepEqual(await page.evaluate(() => window.views.at(-1)), view);
  assert.notEqual(await page.screenshot({ encoding: 'base64' }), before);
  await page.close();
});

test('the arrow keys turn the view by ten degrees and stop short of the poles', async () => {
  const { page } = await globePage();
  await startGlobe(page);
  await setView(page, { longitude: 0, latitude: 0, distance: 4 });
  await page.focus('#globe');
  const turns = [['ArrowRight', 10, 0], ['ArrowRight', 20, 0], ['ArrowUp', 20, 10], ['ArrowLeft', 10, 10],
                 ['ArrowDown', 10, 0]];
  for (const [key, longitude, latitude] of turns) {
    await page.keyboard.press(key);
    const view = await page.evaluate(() => globe.view());
    near([view.longitude, view.latitude], [longitude, latitude], 1e-6, key);
  }
  for (let i = 0; i < 12; i += 1) await page.keyboard.press('ArrowUp');
  near([(await page.evaluate(() => globe.view())).latitude], [85], 1e-6, 'the top');
  await page.close();
});

test('the wheel brings the globe nearer and farther within bounds', async () => {
  const { page } = await globePage();
  await startGlobe(page);
  await page.mouse.move(...Centre);
  for (let i = 0; i < 40; i += 1) await page.mouse.wheel({ deltaY: -400 });
  near([(await page.evaluate(() => globe.view())).distance], [1.6], 1e-6, 'nearest');
  for (let i = 0; i < 40; i += 1) await page.mouse.wheel({ deltaY: 400 });
  near([(await page.evaluate(() => globe.view())).distance], [8], 1e-6, 'farthest');
  await page.close();
});

// Seen from 4 radii with a 35 degree field of view, a sphere of radius r
// fills tan(asin(r / 4)) / tan(17.5 degrees) of half the canvas's height.
const apparentRadius = (r) => (Math.tan(Math.asin(r / 4)) / Math.tan((17.5 * Math.PI) / 180)) * (Size / 2);

// The distance from the centre to the globe's left edge on the middle row.
async function silhouette(page) {
  const row = await pixelsAt(page, Array.from({ length: Size / 2 }, (_, x) => [x, Size / 2]));
  return Size / 2 - row.findIndex(([r, g, b]) => r + g + b > 30);
}

test('relief lights the surface from a fixed direction and raises the land, not the sea', async () => {
  const { page } = await globePage();
  // Every cell risen fully but those of the column at longitude 0, sea.
  await startGlobe(page, planetSource(32, 16, '(x) => (x === 16 ? 0 : 1)'));
  await setView(page, { longitude: 180 / 32, latitude: 90 / 16, distance: 4 });
  const flatEdge = await silhouette(page);
  assert.ok(Math.abs(flatEdge - apparentRadius(1)) <= 2, `flat: ${flatEdge} pixels`);
  await page.evaluate(() => globe.setRelief(true, 2));
  await nextFrame(page);
  const raisedEdge = await silhouette(page);
  assert.ok(Math.abs(raisedEdge - apparentRadius(1.1)) <= 3, `raised: ${raisedEdge} pixels`);
  // The sea at the centre faces the camera, the light comes from up, left
  // and in front in the camera's axes: lit by 0.3 + 0.7 cos, cos = 1 / sqrt(3).
  const [shown] = await pixelsAt(page, [Centre]);
  near(shown, cellColour(16, 7).map((c) => c * (0.3 + 0.7 / Math.sqrt(3))), 3, 'lit sea');
  await page.evaluate(() => globe.setRelief(false));
  await nextFrame(page);
  near((await pixelsAt(page, [Centre]))[0], cellColour(16, 7), 2, 'relief off');
  await page.close();
});

test('a planet of another size replaces the last in place', async () => {
  const { page, errors } = await globePage();
  await startGlobe(page);
  await setView(page, { longitude: 0, latitude: 0, distance: 1.6 });
  const texture = await page.evaluate(() => globe.uniforms.colours.value.uuid);
  await page.evaluate(`globe.setPlanet(${planetSource(8, 4, '() => 0')})`);
  await nextFrame(page);
  near((await pixelsAt(page, [Centre]))[0], cellColour(4, 2), 2, 'the new planet');
  assert.equal(await page.evaluate(() => globe.uniforms.colours.value.uuid), texture);
  assert.deepEqual(errors, []);
  await page.close();
});

test('turning the globe of the largest page map holds the main thread up for no task over 50 ms', async () => {
  const { page } = await globePage();
  // The page's widest map: the disc maps at map height 1024, 3216 x 1608 cells.
  await startGlobe(page, planetSource(3216, 1608, '(x, y) => ((x >> 5) + (y >> 5)) % 3 / 2'));
  await page.evaluate(() => globe.setRelief(true, 4));
  await nextFrame(page);
  const longTasks = await watchLongTasks(page);
  for (let i = 0; i < 6; i += 1) await drag(page, [200, 300], [400, 250], 20);
  await nextFrame(page);
  assert.deepEqual(await longTasks(), []);
  await page.close();
});

test('without WebGL the globe says it cannot be drawn', async () => {
  const plain = await launch({ webgl: false });
  try {
    const { page } = await globePage(plain.browser);
    assert.equal(await page.evaluate(() => BrenmoorGlobe.webglAvailable()), false);
  } finally {
    await plain.close();
  }
});
