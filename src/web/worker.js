// The render worker: follows the module's loader (createBrenmoor) in one blob.
// Each message { id, answers } is answered twice: first with the GIF for the
// preview, { id, stage: 'preview', files: { gif }, milliseconds }, then with
// { id, stage: 'exports', files: { png, heightmap, texture, normalMap },
// milliseconds }, unless a newer message came in between; or once with
// { id, error }. The bytes move to the page without a copy.
'use strict';

const brenmoorReady = createBrenmoor();
let newest = 0;

// Lets messages that came in meanwhile be handled first.
const otherMessages = () => new Promise((resolve) => { setTimeout(resolve, 0); });

function render(module, id, answers, stage, files) {
  const started = performance.now();
  let result;
  try {
    result = module.renderFiles({ ...answers, files });
  } catch (error) {
    self.postMessage({ id, error: `the generator stopped (${error})` });
    return false;
  }
  if (result.error !== undefined) {
    self.postMessage({ id, error: result.error });
    return false;
  }
  const milliseconds = performance.now() - started;
  self.postMessage({ id, stage, files: result, milliseconds }, files.map((kind) => result[kind].buffer));
  return true;
}

self.onmessage = async (event) => {
  const { id, answers } = event.data;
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
  if (id === newest) render(module, id, answers, 'exports', ['png', 'heightmap', 'texture', 'normalMap']);
};
