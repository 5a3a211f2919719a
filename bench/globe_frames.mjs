// The globe view's frame time in chromium's software renderer (SwiftShader):
// globe.js, bundled as the page bundles it, turning a planet of the size of
// the disc maps at map height 512 (1608 x 804 cells) and at the page's
// largest (map height 1024, 3216 x 1608), flat and with relief, one degree
// a frame, at a desktop's canvas and a phone's. Not a test: it prints the
// median time from one frame to the next and the longest main-thread task.
// Needs the packages of src/web and tests/web (npm ci in each).
//   node bench/globe_frames.mjs [FRAMES]
import { globeScript } from '../src/web/globe_bundle.mjs';
import { launch, watchLongTasks } from '../tests/web/browser.mjs';

const frames = Number(process.argv[2] ?? 120);
const maps = [[1608, 804], [3216, 1608]];
const canvases = [{ name: 'desktop', side: 720, scale: 1 }, { name: 'phone', side: 390, scale: 3 }];

const chromium = await launch();
try {
  const script = await globeScript();
  console.log(`median milliseconds from frame to frame over ${frames} frames, turning 1 degree a frame`);
  console.log('cells          canvas        relief  frame  longest task');
  for (const [width, height] of maps) {
    for (const canvas of canvases) {
      for (const relief of [false, true]) {
        const page = await chromium.browser.newPage();
        await page.setViewport({ width: canvas.side, height: canvas.side, deviceScaleFactor: canvas.scale });
        await page.setContent(`<canvas id="globe" style="display:block;width:100vw;height:100vh"></canvas><script>${script}</script>`);
        await page.evaluate((w, h, on) => {
          const colours = new Uint8Array(w * h * 4);
          const rises = new Float32Array(w * h);
          for (let i = 0; i < w * h; i += 1) {
            colours.set([i % 251, (i >> 4) % 253, 120, 255], 4 * i);
            rises[i] = ((i >> 6) % 5) / 8;
          }
          window.globe = new BrenmoorGlobe.Globe(document.getElementById('globe'));
          globe.setPlanet({ width: w, height: h, colours, rises });
          globe.setRelief(on, 2);
        }, width, height, relief);
        await new Promise((resolve) => { setTimeout(resolve, 1000); });
        const longTasks = await watchLongTasks(page);
        const gaps = await page.evaluate((count) => new Promise((resolve) => {
          const times = [];
          const step = () => {
            times.push(performance.now());
            if (times.length > count) {
              resolve(times.slice(1).map((t, i) => t - times[i]));
              return;
            }
            const view = globe.view();
            globe.setView({ ...view, longitude: view.longitude + 1 });
            const drawn = globe.frames;
            const wait = () => (globe.frames > drawn ? step() : requestAnimationFrame(wait));
            requestAnimationFrame(wait);
          };
          step();
        }), frames);
        const sorted = [...gaps].sort((a, b) => a - b);
        const longest = Math.max(0, ...(await longTasks()));
        const size = `${canvas.side * canvas.scale} px`;
        console.log(`${`${width} x ${height}`.padEnd(14)} ${`${canvas.name} ${size}`.padEnd(13)} ${String(relief).padEnd(7)} ` +
                    `${sorted[Math.floor(sorted.length / 2)].toFixed(1).padStart(5)}  ${longest.toFixed(0).padStart(12)}`);
        await page.close();
      }
    }
  }
} finally {
  await chromium.close();
}
