// The render worker, after the npm package's entry in one ES module: it
// makes each planet with createPlanet. Each message { id, answers } is
// answered twice: first with the GIF for the preview, { id, stage:
// 'preview', files: { gif }, milliseconds }, then with { id, stage:
// 'exports', files: { png, heightmap }, milliseconds }, unless a newer
// message came in between; or once with { id, error }. The bytes move to the
// page without a copy.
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
    const view = { rotation: answers.rotation };
    const gif = answers.frames > 0
      ? planet.animation({ ...view, frames: answers.frames, delay: answers.delay })
      : planet.gif(view);
    send(id, 'preview', { gif }, started);
    await otherMessages();
    if (id !== newest) return;
    const exporting = performance.now();
    const png = planet.png(view);
    send(id, 'exports', { png, heightmap: planet.heightmap({ format: answers.heightmapFormat }) },
         exporting);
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
