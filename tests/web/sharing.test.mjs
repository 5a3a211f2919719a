// Links and live changes: the address follows the answers and gives the same
// planet in a fresh tab, also from a static host, and a newer change
// replaces a render under way.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import {
  blobBytes, launch, nativeFiles, openPage, pageFile, setAnswers, shownCommand, waitForRender,
} from './browser.mjs';

const ControlIds = ['seed', 'height', 'iterations', 'water', 'ice', 'rotation', 'colour-mode',
                    'projection', 'frames', 'delay', 'heightmap-format', 'heightmap-scale', 'relief',
                    'palette'];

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
    'heightmap-scale': 'steps', relief: '4.5', shade: true, palette: 'red-desert',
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
