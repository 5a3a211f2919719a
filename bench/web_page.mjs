// Times the web page's render of a map height 512, 5000-iteration planet
// against the native program for the same answers, and how long the page's
// main thread is held up while the worker renders. Not a test: it prints
// medians. Needs docs/web/index.html, the native program (BRENMOOR_EXE or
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

// Wall time of one native run of args, in milliseconds.
function nativeMilliseconds(args) {
  const folder = mkdtempSync(path.join(tmpdir(), 'brenmoor-bench-'));
  try {
    const started = process.hrtime.bigint();
    const run = spawnSync(nativeExe(), args, { cwd: folder });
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

const chromium = await launch();
try {
  const { page } = await openPage(chromium.browser, '#seed=1&height=16');
  await waitForRender(page);
  console.log(`map height 512, 5000 iterations; medians of ${runs} runs (ms)`);
  console.log('projection        native  native+heightmap  page(worker)  page(change to preview)  ratio  longest main-thread gap');
  for (const projection of projections) {
    const page_ms = [];
    const shown_ms = [];
    const gaps = [];
    let words = [];
    for (let run = 0; run < runs; run += 1) {
      await watchMainThread(page);
      const started = Date.now();
      await setAnswers(page, { seed: 1000 + run, height: 512, iterations: 5000, projection });
      const changed = await page.evaluate(() => performance.now());
      await waitForRender(page);
      const finished = await page.evaluate(() => { window.benchGaps.running = false; return performance.now(); });
      shown_ms.push(finished - changed - 250);  // less the pause before a render starts
      page_ms.push(Number((await page.$eval('#render-time', (text) => text.textContent)).match(/\d+/)[0]));
      gaps.push(await page.evaluate(() => window.benchGaps.longest));
      words = await shownCommand(page);
      if (Date.now() - started > 120000) throw new Error('a render took over two minutes');
    }
    const still = words.filter((word, i) => word !== '--heightmap' && words[i - 1] !== '--heightmap');
    const native = median(Array.from({ length: runs }, () => nativeMilliseconds(still)));
    const nativeAll = median(Array.from({ length: runs }, () => nativeMilliseconds(words)));
    const worker = median(page_ms);
    console.log(`${projection.padEnd(16)} ${native.toFixed(0).padStart(7)} ${nativeAll.toFixed(0).padStart(17)} ` +
                `${worker.toFixed(0).padStart(13)} ${median(shown_ms).toFixed(0).padStart(24)} ` +
                `${(worker / nativeAll).toFixed(2).padStart(6)} ${median(gaps).toFixed(0).padStart(24)}`);
  }
} finally {
  await chromium.close();
}
