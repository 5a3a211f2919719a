// Debian's chromium under puppeteer-core for the page's tests and benchmark:
// the browser, the page opened from disk, the answers set through the
// controls, and the files the page made, read back as bytes.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL, fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceRoot = path.resolve(here, '..', '..');
export const pageFile = process.env.BRENMOOR_WEB_PAGE ?? path.join(sourceRoot, 'docs', 'web', 'index.html');
export const pageUrl = pathToFileURL(pageFile).href;

// The browser: $CHROMIUM, else chromium or chromium-browser on PATH.
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0) return found.stdout.trim();
  }
  throw new Error('chromium not found: install Debian\'s chromium or set CHROMIUM');
}

// A headless browser with a profile of its own, removed by close(). Its GPU
// process draws in software (SwiftShader), WebGL and the page's compositing
// alike, as a GPU would, away from the page's main thread; with webgl
// false there is no WebGL. The screenshots keep the page's sRGB colours.
export async function launch({ webgl = true } = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), 'brenmoor-chromium-'));
  const args = ['--headless', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
                '--force-color-profile=srgb', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                ...(webgl ? [] : ['--disable-3d-apis'])];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // chromium refuses root otherwise
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), args, headless: true });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A new tab on the page (with an address fragment), its errors collected.
export async function openPage(browser, fragment = '', viewport = { width: 1280, height: 900 }) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  await page.setViewport(viewport);
  await page.goto(pageUrl + fragment);
  return { page, errors };
}

// Waits until the preview shows what the controls ask for now.
export async function waitForRender(page, timeout = 120000) {
  await page.waitForFunction(() => {
    const state = document.getElementById('workshop').dataset.state;
    // The address holds the answers, then the globe's view.
    const { answers } = document.getElementById('preview').dataset;
    const address = location.hash.slice(1);
    const shown = address === answers || address.startsWith(`${answers}&`);
    return (state === 'ready' && shown) || state === 'failed';
  }, { timeout, polling: 50 });
  const failed = await page.$eval('#workshop', (main) => main.dataset.state === 'failed');
  if (failed) throw new Error(`render failed: ${await page.$eval('#message', (box) => box.textContent)}`);
}

// Sets each control as a person would: types into number fields, picks
// from lists, moves sliders (with the keyboard's events). answers maps ids
// to values.
export async function setAnswers(page, answers) {
  for (const [id, value] of Object.entries(answers)) {
    const kind = await page.$eval(`#${id}`, (control) => control.type);
    if (kind === 'select-one') {
      await page.select(`#${id}`, String(value));
    } else if (kind === 'checkbox') {
      const checked = await page.$eval(`#${id}`, (control) => control.checked);
      if (checked !== Boolean(value)) await page.click(`#${id}`);
    } else if (kind === 'range') {
      await page.$eval(`#${id}`, (control, v) => {
        control.value = v;
        control.dispatchEvent(new Event('input', { bubbles: true }));
        control.dispatchEvent(new Event('change', { bubbles: true }));
      }, String(value));
    } else {
      await page.focus(`#${id}`);
      await page.keyboard.down('Control');
      await page.keyboard.press('KeyA');
      await page.keyboard.up('Control');
      await page.keyboard.press('Backspace');
      await page.type(`#${id}`, String(value));
    }
  }
}

// The bytes behind a blob: address in the page.
export async function blobBytes(page, url) {
  const base64 = await page.evaluate(async (address) => {
    const bytes = new Uint8Array(await (await fetch(address)).arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, url);
  return Buffer.from(base64, 'base64');
}

// Clicks a download link and returns the saved file's name and bytes.
// chromium lets a tab save one file unasked; it asks before the next ones.
export async function download(page, id) {
  const folder = mkdtempSync(path.join(tmpdir(), 'brenmoor-download-'));
  try {
    await page.browserContext().setDownloadBehavior({ policy: 'allow', downloadPath: folder });
    await page.click(`#${id}`);
    // chromium writes NAME.crdownload and renames it when the file is complete.
    const saved = () => readdirSync(folder).filter((name) => !name.endsWith('.crdownload'));
    for (let waited = 0; saved().length === 0; waited += 50) {
      if (waited > 30000) throw new Error(`#${id} saved nothing in 30 s`);
      await new Promise((resolve) => { setTimeout(resolve, 50); });
    }
    const [name, ...more] = saved();
    if (more.length > 0) throw new Error(`#${id} saved ${more.length + 1} files`);
    return { name, bytes: readFileSync(path.join(folder, name)) };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The native program: $BRENMOOR_EXE, else the test build's.
export function nativeExe() {
  const exe = path.resolve(process.env.BRENMOOR_EXE ?? path.join(sourceRoot, 'build', 'test', 'src', 'brenmoor'));
  if (!existsSync(exe)) throw new Error(`${exe} is missing: build it (make test) or set BRENMOOR_EXE`);
  return exe;
}

// Runs brenmoor with args in a fresh folder (a file under palettes/ is the
// repository's); returns the files it wrote.
export function runNative(args) {
  const folder = mkdtempSync(path.join(tmpdir(), 'brenmoor-native-'));
  const words = args.map((word) => (word.startsWith('palettes/') ? path.join(sourceRoot, word) : word));
  try {
    const run = spawnSync(nativeExe(), words, { cwd: folder, encoding: 'buffer' });
    if (run.status !== 0) throw new Error(`brenmoor ${args.join(' ')}: exit ${run.status}: ${run.stderr}`);
    return Object.fromEntries(readdirSync(folder).map((name) => [name, readFileSync(path.join(folder, name))]));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The words of each command the page shows, without the program's name.
export async function shownCommands(page) {
  const lines = (await page.$eval('#command', (code) => code.textContent)).split('\n');
  return lines.map((line) => {
    const words = line.split(' ');
    if (words[0] !== 'brenmoor') throw new Error(`the command starts with ${words[0]}`);
    return words.slice(1);
  });
}

// The words of the first command the page shows.
export async function shownCommand(page) {
  return (await shownCommands(page))[0];
}

export const FileKinds = ['gif', 'png', 'heightmap', 'texture', 'normalMap', 'mesh'];

// The options that name each kind of file.
const NamedBy = {
  gif: '-o', heightmap: '--heightmap', texture: '--texture', normalMap: '--normal-map', mesh: '--mesh',
};

// The native program's files for the commands the page shows (the words of
// each, or of the first alone): the GIF (or animation) and the files of the
// map the first names; the PNG picture, the shaded texture and the mesh the
// second names, or without a second the PNG picture of the first (-o
// NAME.png, a still picture: no frames, no files of the map).
export function nativeFiles(given) {
  const [first, second] = Array.isArray(given[0]) ? given : [given];
  const value = (words, option) => words[words.indexOf(option) + 1];
  const files = {};
  const take = (words, kinds) => {
    const written = runNative(words);
    for (const kind of kinds) {
      const name = value(words, kind === 'png' ? '-o' : NamedBy[kind]);
      if (words.includes(kind === 'png' ? '-o' : NamedBy[kind])) files[kind] = { name, bytes: written[name] };
    }
  };
  take(first, ['gif', 'heightmap', 'texture', 'normalMap', 'mesh']);
  if (second) {
    take(second, ['png', 'texture', 'mesh']);
    return files;
  }
  const pngName = files.gif.name.replace(/\.gif$/, '.png');
  const still = [];
  for (let i = 0; i < first.length; i += 2) {
    if (!['--frames', '--delay', '--heightmap', '--heightmap-scale', '--normal-map', '--texture', '--mesh',
          '--mesh-detail', '-o'].includes(first[i])) still.push(first[i], first[i + 1]);
  }
  take([...still, '-o', pngName], ['png']);
  return files;
}

// What each download link offers: its file name and the bytes behind it
// (nothing for a link that offers nothing, as the mesh of a Mercator map).
export async function offeredFiles(page) {
  const files = {};
  for (const kind of FileKinds) {
    const id = `download-${kind.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`)}`;
    const [name, href] = await page.$eval(`#${id}`, (link) => [link.download, link.getAttribute('href')]);
    if (href !== null) files[kind] = { name, bytes: await blobBytes(page, href) };
  }
  return files;
}

// The colours [r, g, b] of the screen at points [x, y] (CSS pixels of the
// viewport), read from a screenshot as it is shown.
export async function pixelsAt(page, points) {
  const shot = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data, at) => {
    const blob = await (await fetch(`data:image/png;base64,${data}`)).blob();
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const scale = bitmap.width / innerWidth;
    return at.map(([x, y]) => [...context.getImageData(Math.floor(x * scale), Math.floor(y * scale), 1, 1).data.slice(0, 3)]);
  }, shot, points);
}

// Starts counting the page's main-thread tasks longer than 50 ms; the
// returned function gives the durations seen since.
export async function watchLongTasks(page) {
  await page.evaluate(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longTasks.push(entry.duration);
    }).observe({ type: 'longtask' });
  });
  return () => page.evaluate(() => window.longTasks);
}

// Drags the mouse from one point of the viewport to another in steps.
export async function drag(page, from, to, steps = 10) {
  await page.mouse.move(...from);
  await page.mouse.down();
  await page.mouse.move(...to, { steps });
  await page.mouse.up();
}
