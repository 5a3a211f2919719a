// Links and live changes: the address follows the answers and gives the same
// planet in a fresh tab, also from a static host, a link's answer that no
// control can hold is named rather than changed, and a newer change
// replaces a render under way.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import {
  blobBytes, launch, nativeFiles, openPage, pageFile, setAnswers, shownCommand, waitForRender,
} from './browser.mjs';

const ControlIds = ['seed', 'height', 'iterations', 'water', 'ice', 'rotation', 'colour-mode',
                    'projection', 'frames', 'delay', 'heightmap-format', 'heightmap-scale',
                    'relief-value', 'palette', 'mesh-detail'];

let chromium;
before(async () => { chromium = await launch(); });
after(async () => { await chromium?.close(); });

const previewOf = async (page) => blobBytes(page, await page.$eval('#preview', (image) => image.src));
const valuesOf = (page) => page.evaluate((ids) => ids.map((id) => document.getElementById(id).value), ControlIds);

test('a shared link gives the same planet in a fresh tab, as fragment or as query', async () => {
  const { page } = await openPage(chromium.browser);
  await setAnswers(page, {
    seed: 4242, height: 150, iterations: 1700, water: 55, ice: 15, rotation: 123,
    'colour-mode': 1, projection: 'stereographic-sp', frames: 0, 'heightmap-format': 'pgm',
    'heightmap-scale': 'steps', 'relief-value': '4.5', shade: true, palette: 'red-desert',
  });
  await waitForRender(page);
  const link = new URL(page.url());
  assert.equal(await page.$eval('#share-link', (a) => a.getAttribute('href')), link.hash);
  const expected = await previewOf(page);
  for (const address of [link.hash, `?${link.hash.slice(1)}`]) {
    const fresh = await openPage(chromium.browser, address);
    await waitForRender(fresh.page);
    assert.deepEqual(await valuesOf(fresh.page), await valuesOf(page), address);
    assert.equal(await fresh.page.$eval('#shade', (box) => box.checked), true, address);
    assert.ok((await previewOf(fresh.page)).equals(expected), `${address} drew another planet`);
    await fresh.page.close();
  }
});

// Each answer of a link as no slider or list could hold it, with the message
// the page must show in place of quietly taking another value.
const BadLinks = [
  { name: 'water above its range', link: 'water=999', id: 'water', value: '40', message: 'The water share must be from 0 to 100; 999 is too large.' },
  { name: 'water not a number', link: 'water=banana', id: 'water', value: '40', message: 'The water share must be a whole number from 0 to 100; “banana” is not.' },
  { name: 'a negative rotation', link: 'rotation=-5', id: 'rotation', value: '5', message: 'The rotation must be a whole number from 0 to 360; “-5” is not.' },
  { name: 'a fraction of a degree', link: 'rotation=45.5', id: 'rotation', value: '45', message: 'The rotation must be a whole number from 0 to 360; “45.5” is not.' },
  { name: 'an unknown colour mode', link: 'colour-mode=7', id: 'colour-mode', value: '1', message: 'The colour mode must be from 0 to 1; 7 is too large.' },
  { name: 'an unknown projection', link: 'projection=banana', id: 'projection', value: 'mercator', message: 'The projection banana is not one of square, mercator, spherical, orthographic-np, orthographic-sp, stereographic-np, stereographic-sp, gnomic-np, gnomic-sp.' },
  { name: 'an unknown heightmap format', link: 'heightmap-format=jpg', id: 'heightmap-format', value: 'pgm', message: 'The heightmap format jpg is not one of png, pgm, r16, tif.' },
  { name: 'an unknown heightmap scale', link: 'heightmap-scale=linear', id: 'heightmap-scale', value: 'steps', message: 'The heightmap scale linear is not one of full, steps.' },
  { name: 'an unknown palette', link: 'palette=mars', id: 'palette', value: 'red-desert', message: 'The palette mars is not one of built-in, greyscale, hypsometric, red-desert, own.' },
  { name: 'a relief of 0', link: 'relief=0', id: 'relief-value', value: '2', message: 'The relief must be a number above 0, at most 1000; 0 is not.' },
];

for (const bad of BadLinks) {
  test(`a link with ${bad.name} shows its message and keeps the address`, async () => {
    const address = `#seed=3&height=32&${bad.link}`;
    const { page } = await openPage(chromium.browser, address);
    await page.waitForFunction(() => ['invalid', 'ready'].includes(document.getElementById('workshop').dataset.state));
    assert.equal(await page.$eval('#workshop', (main) => main.dataset.state), 'invalid');
    assert.equal(await page.$eval('#message', (box) => (box.hidden ? '' : box.textContent)), bad.message);
    assert.equal(await page.$eval(`#${bad.id}`, (control) => control.getAttribute('aria-invalid')), 'true');
    assert.equal(new URL(page.url()).hash, address);
    await setAnswers(page, { [bad.id]: bad.value });
    await waitForRender(page);
    assert.equal(await page.$eval('#message', (box) => box.hidden), true);
    await page.close();
  });
}

test('a link pasted into an open page takes its answers', async () => {
  const { page } = await openPage(chromium.browser, '#seed=5&height=40&projection=square');
  await waitForRender(page);
  await page.evaluate(() => { location.hash = 'seed=6&height=48&projection=gnomic-np'; });
  await waitForRender(page);
  const values = await valuesOf(page);
  assert.deepEqual([values[0], values[1], values[7]], ['6', '48', 'gnomic-np']);
  const native = nativeFiles(await shownCommand(page));
  assert.ok((await previewOf(page)).equals(native.gif.bytes));
});

test('a change during a render replaces it: the preview shows the newest answers', async () => {
  const { page } = await openPage(chromium.browser, '#seed=1&height=16');
  await waitForRender(page);
  await setAnswers(page, { height: 512, iterations: 5000, projection: 'spherical', frames: 8 });
  await page.waitForFunction(() => document.getElementById('workshop').dataset.state === 'rendering');
  await setAnswers(page, { seed: 77, height: 64, iterations: 300, frames: 0 });
  await waitForRender(page);
  const words = await shownCommand(page);
  assert.deepEqual(words.slice(0, 4), ['--seed', '77', '--height', '64']);
  assert.ok((await previewOf(page)).equals(nativeFiles(words).gif.bytes));
});

test('a static host serves the same page and planet', async () => {
  // One file on 127.0.0.1, on a port the system picks.
  const html = readFileSync(pageFile);
  const server = createServer((request, response) => {
    const found = new URL(request.url, 'http://host').pathname === '/index.html';
    response.writeHead(found ? 200 : 404, { 'content-type': 'text/html; charset=utf-8' });
    response.end(found ? html : 'not found');
  });
  await new Promise((resolve) => { server.listen(0, '127.0.0.1', resolve); });
  try {
    const address = `http://127.0.0.1:${server.address().port}/index.html#seed=808&height=90&projection=mercator`;
    const page = await chromium.browser.newPage();
    await page.goto(address);
    await waitForRender(page);
    const native = nativeFiles(await shownCommand(page));
    assert.ok((await previewOf(page)).equals(native.gif.bytes));
    await page.close();
  } finally {
    server.closeAllConnections();
    await new Promise((resolve) => { server.close(resolve); });
  }
});
