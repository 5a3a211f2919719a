// The render worker: follows the module's loader (createBrenmoor) in one blob.
// Each message { id, answers } is answered with { id, files, milliseconds }
// or { id, error }; the bytes move to the page without a copy.
'use strict';

const brenmoorReady = createBrenmoor();

self.onmessage = async (event) => {
  const { id, answers } = event.data;
  let module;
  try {
    module = await brenmoorReady;
  } catch (error) {
    self.postMessage({ id, error: `the generator could not start (${error})` });
    return;
  }
  const started = performance.now();
  let result;
  try {
    result = module.renderFiles(answers);
  } catch (error) {
    self.postMessage({ id, error: `the generator stopped (${error})` });
    return;
  }
  const milliseconds = performance.now() - started;
  if (result.error !== undefined) {
    self.postMessage({ id, error: result.error });
    return;
  }
  const files = { gif: result.gif, png: result.png, heightmap: result.heightmap };
  self.postMessage({ id, files, milliseconds },
                   [files.gif.buffer, files.png.buffer, files.heightmap.buffer]);
};
