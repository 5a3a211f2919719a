// The render worker: follows the module's loader (createBrenmoor) in one blob.
// Each message { id, answers, globe } is answered in stages, each unless a
// newer message came in meanwhile: the GIF for the preview, { id, stage:
// 'preview', files: { gif }, milliseconds }; with globe, the globe's planet,
// { id, stage: 'globe', files: { texture }, maps: { width, height, colours,
// rises }, milliseconds }, colours the texture's pixels (four bytes each) and
// rises each cell's rise; then the other files, { id, stage: 'exports',
// files: { png, heightmap, normalMap, and the mesh with globe, the texture
// without }, milliseconds }. Or once with { id, error }. The bytes move to
// the page without a copy.
'use strict';

const brenmoorReady = createBrenmoor();
let newest = 0;

// Lets messages that came in meanwhile be handled first.
const otherMessages = () => new Promise((resolve) => { setTimeout(resolve, 0); });

// The module's files, or null once an error went to the page.
function made(module, id, answers, files) {
  let result;
  try {
    result = module.renderFiles({ ...answers, files });
  } catch (error) {
    self.postMessage({ id, error: `the generator stopped (${error})` });
    return null;
  }
  if (result.error !== undefined) {
    self.postMessage({ id, error: result.error });
    return null;
  }
  return result;
}

function render(module, id, answers, stage, files) {
  const started = performance.now();
  const result = made(module, id, answers, files);
  if (!result) return false;
  const milliseconds = performance.now() - started;
  self.postMessage({ id, stage, files: result, milliseconds }, files.map((kind) => result[kind].buffer));
  return true;
}

// The texture's pixels as they are stored, one byte a channel.
async function pixelsOf(png) {
  const bitmap = await createImageBitmap(new Blob([png], { type: 'image/png' }),
                                         { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
  context.drawImage(bitmap, 0, 0);
  return new Uint8Array(context.getImageData(0, 0, bitmap.width, bitmap.height).data.buffer);
}

async function renderGlobe(module, id, answers) {
  const started = performance.now();
  const result = made(module, id, answers, ['texture', 'rises']);
  if (!result) return false;
  let colours;
  try {
    colours = await pixelsOf(result.texture);
  } catch (error) {
    self.postMessage({ id, error: `the texture could not be read (${error})` });
    return false;
  }
  const maps = { width: result.mapWidth, height: result.mapHeight, colours, rises: result.rises };
  self.postMessage({ id, stage: 'globe', files: { texture: result.texture }, maps,
                     milliseconds: performance.now() - started },
                   [result.texture.buffer, colours.buffer, result.rises.buffer]);
  return true;
}

self.onmessage = async (event) => {
  const { id, answers, globe } = event.data;
  newest = id;
  let module;
  try {
    module = await brenmoorReady;
  } catch (error) {
    self.postMessage({ id, error: `the generator could not start (${error})` });
    return;
  }
  if (id !== newest || !render(module, id, answers, 'preview', ['gif'])) return;
  await otherMessages();
  if (id !== newest) return;
  if (globe) {
    if (!(await renderGlobe(module, id, answers))) return;
    await otherMessages();
    if (id !== newest) return;
  }
  const exports = ['png', 'heightmap', 'normalMap', ...(globe ? ['mesh'] : ['texture'])];
  render(module, id, answers, 'exports', exports);
};
