// The render worker, after the npm package's entry in one ES module: it
// makes each planet with createPlanet. Each message { id, answers, globe }
// is answered in stages, each unless a newer message came in meanwhile: the
// GIF for the preview, { id, stage: 'preview', files: { gif }, milliseconds };
// with globe, the globe's planet, { id, stage: 'globe', files: { texture },
// maps: { width, height, colours, rises }, milliseconds }, colours the
// texture's pixels (four bytes each) and rises each cell's rise; then the
// other files, { id, stage: 'exports', files: { png, heightmap, normalMap,
// and the mesh with globe, the texture without }, milliseconds }. Or once
// with { id, error }. The bytes move to the page without a copy.
let newest = 0;

// Lets messages that came in meanwhile be handled first.
const otherMessages = () => new Promise((resolve) => { setTimeout(resolve, 0); });

// The page's answers by the package's names.
const planetAnswers = (answers) => ({
  seed: answers.seed, height: answers.mapHeight, iterations: answers.iterations,
  water: answers.waterPercentage, ice: answers.iceCapPercentage, colourMode: answers.colorMode,
  projection: answers.projection,
});

function send(id, stage, files, started, more = {}, moved = []) {
  const milliseconds = performance.now() - started;
  self.postMessage({ id, stage, files, milliseconds, ...more },
                   [...Object.values(files).map((bytes) => bytes.buffer), ...moved]);
}

// The texture's pixels as they are stored, one byte a channel.
async function pixelsOf(png) {
  const bitmap = await createImageBitmap(new Blob([png], { type: 'image/png' }),
                                         { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
  context.drawImage(bitmap, 0, 0);
  return new Uint8Array(context.getImageData(0, 0, bitmap.width, bitmap.height).data.buffer);
}

// Each cell's rise, as the mesh raises its vertices by 0.05 relief times it:
// (h - sea level) / (highest - lowest) over land, 0 over the sea.
function risesOf(planet) {
  const { heights, seaLevel, minHeight, maxHeight } = planet;
  const span = maxHeight - minHeight;
  return Float32Array.from(heights, (h) => (h >= seaLevel && span > 0 ? (h - seaLevel) / span : 0));
}

async function render(id, answers, globe) {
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
    const texturing = performance.now();
    const texture = planet.texture({ palette, shade, relief });
    if (globe) {
      const maps = { width: planet.mapWidth, height: planet.mapHeight, colours: await pixelsOf(texture),
                     rises: risesOf(planet) };
      send(id, 'globe', { texture }, texturing, { maps }, [maps.colours.buffer, maps.rises.buffer]);
      await otherMessages();
      if (id !== newest) return;
    }
    const exporting = performance.now();
    const files = {
      png: planet.png({ rotation, palette, shade, relief }),
      heightmap: planet.heightmap({ format: answers.heightmapFormat, scale: answers.heightmapScale }),
      normalMap: planet.normalMap({ relief }),
      ...(globe ? { mesh: planet.mesh({ detail: answers.meshDetail, relief, palette, shade }) } : { texture }),
    };
    send(id, 'exports', files, exporting);
  } finally {
    planet.dispose();
  }
}

self.onmessage = async (event) => {
  const { id, answers, globe } = event.data;
  newest = id;
  try {
    await render(id, answers, globe);
  } catch (error) {
    self.postMessage({ id, error: error.message });
  }
};
