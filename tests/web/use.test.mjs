// The page for a person: plain messages for answers out of range, a label on
// every control, the keyboard alone, and a layout that fits a phone and a
// desktop (screenshots of both go to $BRENMOOR_SCREENSHOTS).
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  launch, nativeFiles, offeredFiles, openPage, pageUrl, setAnswers, shownCommands, waitForRender,
} from './browser.mjs';

// Each answer out of its range, with the message the page must show.
const Wrong = [
  { name: 'map height above the ceiling', id: 'height', value: '1025', message: 'The map height must be from 1 to 1024; 1025 is too large.' },
  { name: 'map height 0', id: 'height', value: '0', message: 'The map height must be from 1 to 1024; 0 is too small.' },
  { name: 'too many iterations', id: 'iterations', value: '32768', message: 'The number of iterations must be from 1 to 32767; 32768 is too large.' },
  { name: 'seed past 31 bits', id: 'seed', value: '2147483648', message: 'The seed must be from 0 to 2147483647; 2147483648 is too large.' },
  { name: 'no seed', id: 'seed', value: '', message: 'The seed is missing: enter a whole number from 0 to 2147483647.' },
  { name: 'fraction', id: 'iterations', value: '12.5', message: 'The number of iterations must be a whole number from 1 to 32767; “12.5” is not.' },
  { name: 'one frame', id: 'frames', value: '1', message: 'The number of frames must be 0 for a still picture, or from 2 to 360 for a rotating globe; 1 is neither.' },
  { name: 'too many frames', id: 'frames', value: '361', message: 'The number of frames must be from 0 to 360; 361 is too large.' },
  { name: 'short delay', id: 'delay', value: '1', message: 'The frame delay must be from 2 to 65535; 1 is too small.', with: { frames: '4' } },
  { name: 'relief 0', id: 'relief-value', value: '0', message: 'The relief must be a number above 0, at most 1000; 0 is not.' },
  { name: 'relief past 1000', id: 'relief-value', value: '1000.5', message: 'The relief must be a number above 0, at most 1000; 1000.5 is not.' },
  { name: 'no relief', id: 'relief-value', value: '', message: 'The relief is missing: enter a number above 0, at most 1000.' },
];

const Controls = ['seed', 'new-seed', 'height', 'iterations', 'water', 'ice', 'colour-mode', 'projection',
                  'rotation', 'frames', 'delay', 'palette', 'shade', 'relief-value', 'mesh-detail', 'heightmap-format',
                  'heightmap-scale'];

let chromium;
before(async () => { chromium = await launch(); });
after(async () => { await chromium?.close(); });

const stateOf = (page) => page.$eval('#workshop', (main) => main.dataset.state);

test('an answer out of range is named in plain words and nothing is offered', async () => {
  const { page } = await openPage(chromium.browser, '#seed=3&height=32');
  await waitForRender(page);
  for (const wrong of Wrong) {
    const before = await page.$eval(`#${wrong.id}`, (control) => control.value);
    if (wrong.with) {
      await setAnswers(page, wrong.with);
      await waitForRender(page);
    }
    await setAnswers(page, { [wrong.id]: wrong.value });
    assert.equal(await page.$eval('#message', (box) => (box.hidden ? '' : box.textContent)), wrong.message, wrong.name);
    assert.equal(await page.$eval(`#${wrong.id}`, (control) => control.getAttribute('aria-invalid')), 'true');
    assert.equal(await stateOf(page), 'invalid');
    for (const kind of ['gif', 'png', 'heightmap', 'texture', 'normal-map']) {
      assert.equal(await page.$eval(`#download-${kind}`, (link) => link.hasAttribute('href')), false, `${kind} offered`);
    }
    await setAnswers(page, { [wrong.id]: before, ...(wrong.with ? { frames: '0' } : {}) });
    await waitForRender(page);
    assert.equal(await page.$eval('#message', (box) => box.hidden), true, `${wrong.name}: message left`);
  }
});

// The page's look of answers that cannot be rendered: the last picture
// dimmed and said to be old, nothing to copy or download.
const invalidLook = (page) => page.evaluate(() => ({
  opacity: Number(getComputedStyle(document.getElementById('preview')).opacity),
  status: document.getElementById('status').textContent,
  copy: document.getElementById('copy-command').disabled,
  downloads: ['gif', 'png', 'heightmap'].filter((kind) => document.getElementById(`download-${kind}`).hasAttribute('href')),
}));

test('answers turned invalid dim the last preview, say so, and offer nothing to copy or download', async () => {
  const { page } = await openPage(chromium.browser, '#seed=3&height=32');
  await waitForRender(page);
  assert.deepEqual(await invalidLook(page), { opacity: 1, status: 'Ready.', copy: false, downloads: ['gif', 'png', 'heightmap'] });
  await setAnswers(page, { height: '2000' });
  const look = await invalidLook(page);
  assert.ok(look.opacity < 0.5, `the stale preview shows at opacity ${look.opacity}`);
  assert.match(look.status, /the preview shows the last valid answers/i);
  assert.equal(look.copy, true, 'Copy is enabled');
  assert.deepEqual(look.downloads, []);
  await setAnswers(page, { height: '40' });
  await waitForRender(page);
  assert.deepEqual(await invalidLook(page), { opacity: 1, status: 'Ready.', copy: false, downloads: ['gif', 'png', 'heightmap'] });
});

// A delay out of range, typed or in a link, while the picture does not turn.
for (const start of [{ name: 'typed', address: '#seed=3&height=32&frames=0', typed: '1' }, { name: 'in a link', address: '#seed=3&height=32&frames=0&delay=1' }]) {
  test(`a still picture is drawn whatever its unused frame delay: ${start.name}`, async () => {
    const { page } = await openPage(chromium.browser, start.address);
    if (start.typed) await setAnswers(page, { delay: start.typed });
    await waitForRender(page);
    assert.equal(await page.$eval('#message', (box) => box.hidden), true);
    assert.equal(await page.$eval('#delay', (control) => control.getAttribute('aria-invalid')), 'false');
    await setAnswers(page, { frames: '4' });
    await page.waitForFunction(() => document.getElementById('workshop').dataset.state === 'invalid');
    assert.equal(await page.$eval('#message', (box) => box.textContent), 'The frame delay must be from 2 to 65535; 1 is too small.');
    await page.close();
  });
}

test('no broken image shows before the first picture', async () => {
  const page = await chromium.browser.newPage();
  // a worker that never answers: the page waits for its first picture
  await page.evaluateOnNewDocument('window.Worker = class { postMessage() {} terminate() {} };');
  await page.goto(`${pageUrl}#seed=3&height=32`);
  await page.waitForFunction(() => document.getElementById('workshop').dataset.state === 'rendering');
  assert.equal(await page.$eval('#preview', (image) => getComputedStyle(image).visibility), 'hidden');
  await page.close();
});

test('a link with an answer out of range shows the message', async () => {
  const { page } = await openPage(chromium.browser, '#seed=3&height=2000');
  await page.waitForFunction(() => document.getElementById('workshop').dataset.state === 'invalid');
  assert.equal(await page.$eval('#message', (box) => box.textContent),
               'The map height must be from 1 to 1024; 2000 is too large.');
});

test('a GeoTIFF of the Mercator map is refused in plain words', async () => {
  const { page } = await openPage(chromium.browser, '#seed=3&height=32&projection=mercator');
  await waitForRender(page);
  await setAnswers(page, { 'heightmap-format': 'tif' });
  assert.equal(await page.$eval('#message', (box) => box.textContent),
               'A GeoTIFF heightmap needs a map whose rows are equal steps of latitude, which the Mercator map\'s are not: choose another projection or heightmap format.');
  assert.equal(await stateOf(page), 'invalid');
});

// A palette file picked: its colours in the files, as the command line's
// --palette gives them; a malformed one named by its line.
test('a palette file of ones own colours the planet or says what is wrong with it', async () => {
  const { page } = await openPage(chromium.browser, '#seed=3&height=32&projection=spherical');
  await waitForRender(page);
  const folder = mkdtempSync(path.join(tmpdir(), 'brenmoor-palette-'));
  try {
    const good = path.join(folder, 'mine.gpl');
    writeFileSync(good, 'GIMP Palette\n0 0 0\n10 20 30\n200 0 0\n');
    await setAnswers(page, { palette: 'own' });
    assert.equal(await page.$eval('#palette-file', (input) => input.hidden), false);
    const input = await page.$('#palette-file');
    await input.uploadFile(good);
    await waitForRender(page);
    const lines = await shownCommands(page);
    assert.equal(lines[0][lines[0].indexOf('--palette') + 1], 'mine.gpl');
    const words = lines[0].map((word) => (word === 'mine.gpl' ? good : word));
    const native = nativeFiles(words);
    const offered = await offeredFiles(page);
    assert.ok(offered.gif.bytes.equals(native.gif.bytes), 'the GIF in the palette');
    const bad = path.join(folder, 'bad.gpl');
    writeFileSync(bad, 'GIMP Palette\n1 2 3\n4 5 999\n');
    await input.uploadFile(bad);
    await page.waitForFunction(() => document.getElementById('workshop').dataset.state === 'failed');
    assert.equal(await page.$eval('#message', (box) => box.textContent),
                 'The planet could not be made: --palette: line 3: 999 is out of range (0 to 255).');
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

// The worker replaced before the page starts: one that reports an error for
// every render, and one that fails as a whole (as when it cannot start).
const Failing = [
  {
    name: 'an error of the generator',
    worker: () => class {
      postMessage({ id }) { setTimeout(() => this.onmessage({ data: { id, error: 'out of memory' } }), 0); }
      terminate() {}
    },
    message: 'The planet could not be made: out of memory.',
  },
  {
    name: 'a worker that stops',
    worker: () => class {
      postMessage() { setTimeout(() => this.onerror({ message: 'no WebAssembly', preventDefault() {} }), 0); }
      terminate() {}
    },
    message: 'The planet could not be made: the generator stopped (no WebAssembly).',
  },
];

for (const failing of Failing) {
  test(`a render that fails says so: ${failing.name}`, async () => {
    const page = await chromium.browser.newPage();
    await page.evaluateOnNewDocument(`window.Worker = (${failing.worker})();`);
    await page.goto(`${pageUrl}#seed=3&height=32`);
    await page.waitForFunction(() => document.getElementById('workshop').dataset.state === 'failed');
    assert.equal(await page.$eval('#message', (box) => (box.hidden ? '' : box.textContent)), failing.message);
    assert.equal(await page.$eval('#download-gif', (link) => link.hasAttribute('href')), false);
    await page.close();
  });
}

test('every control has a label', async () => {
  const { page } = await openPage(chromium.browser, '#seed=3&height=32');
  const unlabelled = await page.evaluate((ids) => ids.filter((id) => {
    const control = document.getElementById(id);
    const text = control.labels?.length ? control.labels[0].textContent : control.textContent;
    return text.trim() === '';
  }), Controls);
  assert.deepEqual(unlabelled, []);
});

test('the keyboard alone reaches every control in order and changes the planet', async () => {
  const { page } = await openPage(chromium.browser, '#seed=3&height=32');
  await waitForRender(page);
  await page.focus('#seed');
  const reached = ['seed'];
  while (reached.length < Controls.length) {
    await page.keyboard.press('Tab');
    reached.push(await page.evaluate(() => document.activeElement.id));
  }
  assert.deepEqual(reached, Controls);
  await page.focus('#water');
  await page.keyboard.press('ArrowRight');
  await waitForRender(page);
  assert.match(page.url(), /water=66&/);
  const seed = await page.$eval('#seed', (control) => control.value);
  await page.focus('#new-seed');
  await page.keyboard.press('Enter');
  await waitForRender(page);
  assert.notEqual(await page.$eval('#seed', (control) => control.value), seed);
  await page.focus('#projection');
  await page.keyboard.press('ArrowDown');
  await waitForRender(page);
  assert.match(page.url(), /projection=orthographic-np/);
});

// Wide: the controls beside the preview; narrow: the preview first, then
// the controls, nothing wider than the screen.
for (const shot of [
  { name: 'desktop', viewport: { width: 1280, height: 900 }, side: true },
  { name: 'phone', viewport: { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 }, side: false },
]) {
  test(`the page reads at ${shot.name} width`, async () => {
    const { page } = await openPage(chromium.browser, '#seed=2024&height=200&projection=spherical', shot.viewport);
    await waitForRender(page);
    const layout = await page.evaluate(() => {
      const form = document.getElementById('answers').getBoundingClientRect().toJSON();
      const preview = document.getElementById('preview').getBoundingClientRect().toJSON();
      return { overflow: document.documentElement.scrollWidth - innerWidth, form, preview };
    });
    assert.ok(layout.overflow <= 0, `${layout.overflow} pixels wider than the screen`);
    if (shot.side) assert.ok(layout.preview.left >= layout.form.right, `the preview is not beside the controls: ${JSON.stringify(layout)}`);
    else assert.ok(layout.preview.bottom <= layout.form.top, `the preview is not above the controls: ${JSON.stringify(layout)}`);
    const folder = process.env.BRENMOOR_SCREENSHOTS ?? 'web-screenshots';
    mkdirSync(folder, { recursive: true });
    await page.screenshot({ path: path.join(folder, `${shot.name}.png`), fullPage: true });
  });
}
