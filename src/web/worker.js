// The render worker, after the npm package's entry in one ES module: it
// makes each planet with createPlanet. Each message { id, answers } is
// answered twice: first with the GIF for the preview, { id, stage:
// 'preview', files: { gif }, milliseconds }, then with { id, stage:
// 'exports', files: { png, heightmap, texture, normalMap }, milliseconds },
// unless a newer message came in between; or once with { id, error }. The
// bytes move to the page without a copy.
let newest = 0;

// Lets messages that came in meanwhile be handled first.
const otherMessages = () => new Promise((resolve) => { setTimeout(resolve, 0); });

// The page's answers by the package's names.
const planetAnswers = (answers) => ({
  seed: answers.seed, height: answers.mapHeight, iterations: answers.iterations,
  water: answers.waterPercentage, ice: answers.iceCapPercentage, colourMode: answers.colorMode,
  projection: answers.projection,
});

function send(id, stage, files, started) {
  const milliseconds = performance.now() - started;
  self.postMessage({ id, stage, files, milliseconds }, Object.values(files).map((bytes) => bytes.buffer));
}

async function render(id, answers) {
  const started = performance.now();
  const planet = await createPlanet(planetAnswers(answers));
  try {
    if (id !== newest) return;
    const { rotation, palette, shade, relief } = answers;
    const gif = answers.frames > 0
      ? planet.animation({ rotation, frames: answers.frames, delay: answers.delay, palette })
      : planet.gif({ rotation, palette });
    send(id, 'preview', { gif }, started);
    await otherMessages();
    if (id !== newest) return;
    const exporting = performance.now();
    const files = {
      png: planet.png({ rotation, palette, shade, relief }),
      heightmap: planet.heightmap({ format: answers.heightmapFormat, scale: answers.heightmapScale }),
      texture: planet.texture({ palette, shade, relief }),
      normalMap: planet.normalMap({ relief }),
    };
    send(id, 'exports', files, exporting);
  } finally {
    planet.dispose();
  }
}

self.onmessage = async (event) => {
  const { id, answers } = event.data;
  newest = id;
  try {
    await render(id, answers);
  } catch (error) {
    self.postMessage({ id, error: error.message });
  }
};
