// Times the web page's render of a map height 512, 5000-iteration planet
// against the native program on one thread for the same answers (the GIF of
// the preview, and all three files), and how long the page's main thread is held up
// while the worker renders. Not a test: it prints medians. Needs docs/web/index.html, the native program (BRENMOOR_EXE or
// build/test/src/brenmoor) and tests/web's puppeteer-core (npm ci).
//   node bench/web_page.mjs [RUNS]
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launch, nativeExe, openPage, setAnswers, shownCommand, waitForRender } from '../tests/web/browser.mjs';

const runs = Number(process.argv[2] ?? 5);
const projections = ['square', 'spherical', 'orthographic-np'];
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Wall time of one native run of args on one thread, as the page's module
// runs, in milliseconds.
function nativeMilliseconds(args) {
  const folder = mkdtempSync(path.join(tmpdir(), 'brenmoor-bench-'));
  try {
    const started = process.hrtime.bigint();
    const run = spawnSync(nativeExe(), [...args, '--threads', '1'], { cwd: folder });
    const elapsed = Number(process.hrtime.bigint() - started) / 1e6;
    if (run.status !== 0) throw new Error(`brenmoor ${args.join(' ')} failed: ${run.stderr}`);
    return elapsed;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// Counts animation frames on the page's main thread and keeps the longest
// gap between two of them: a frozen page would show a gap as long as the render.
async function watchMainThread(page) {
  await page.evaluate(() => {
    window.benchGaps = { longest: 0, last: performance.now(), running: true };
    const tick = (now) => {
      const gaps = window.benchGaps;
      gaps.longest = Math.max(gaps.longest, now - gaps.last);
      gaps.last = now;
      if (gaps.running) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

// The render times the page shows: the GIF of the preview, then the PNG and
// the heightmap.
async function shownMilliseconds(page) {
  const text = await page.$eval('#render-time', (caption) => caption.textContent);
  const [preview, exports] = text.match(/\d+/g).map(Number);
  return { preview, exports };
}

const chromium = await launch();
try {
  const { page } = await openPage(chromium.browser, '#seed=1&height=16');
  await waitForRender(page);
  console.log(`map height 512, 5000 iterations; medians of ${runs} runs, milliseconds`);
  console.log('                  ------ the GIF (preview) ------   ------- GIF, PNG and heightmap -------');
  console.log('projection        native  page  ratio  on screen   native  page  ratio  longest main-thread gap');
  for (const projection of projections) {
    const previews = [];
    const everything = [];
    const onScreen = [];
    const gaps = [];
    let words = [];
    for (let run = 0; run < runs; run += 1) {
      await watchMainThread(page);
      await setAnswers(page, { seed: 1000 + run, height: 512, iterations: 5000, projection });
      const changed = await page.evaluate(() => performance.now());
      await page.waitForFunction(() => ['exporting', 'ready'].includes(document.getElementById('workshop').dataset.state),
                                 { polling: 'raf' });
      onScreen.push(await page.evaluate(() => performance.now()) - changed - 250);  // less the pause before a render
      await waitForRender(page);
      await page.evaluate(() => { window.benchGaps.running = false; });
      const shown = await shownMilliseconds(page);
      previews.push(shown.preview);
      everything.push(shown.preview + shown.exports);
      gaps.push(await page.evaluate(() => window.benchGaps.longest));
      words = await shownCommand(page);
    }
    // The picture alone: the command less the files of the map.
    const ofTheMap = ['--heightmap', '--texture', '--normal-map', '--mesh'];
    const still = words.filter((word, i) => !ofTheMap.includes(word) && !ofTheMap.includes(words[i - 1]));
    const png = [...still.slice(0, -1), still.at(-1).replace(/\.gif$/, '.png')];
    const nativeGif = median(Array.from({ length: runs }, () => nativeMilliseconds(still)));
    const nativeAll = median(Array.from({ length: runs }, () => nativeMilliseconds(words) + nativeMilliseconds(png)));
    const row = [
      projection.padEnd(16), nativeGif.toFixed(0).padStart(7), String(median(previews)).padStart(5),
      (median(previews) / nativeGif).toFixed(2).padStart(6), median(onScreen).toFixed(0).padStart(10),
      nativeAll.toFixed(0).padStart(8), String(median(everything)).padStart(5),
      (median(everything) / nativeAll).toFixed(2).padStart(6), median(gaps).toFixed(0).padStart(24),
    ];
    console.log(row.join(' '));
  }
} finally {
  await chromium.close();
}
