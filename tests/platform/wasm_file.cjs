// Writes the file for the answers on standard input (the eight numbers, then
// the file name) through the WebAssembly module named as the argument, into
// the current directory, as the program writes its own.
'use strict';
const fs = require('node:fs');
const path = require('node:path');

const createBrenmoor = require(path.resolve(process.argv[2]));
const words = fs.readFileSync(0, 'utf8').trim().split(/\s+/);
const [seed, height, iterations, water, ice, rotation, colourMode, projection] =
  words.slice(0, 8).map(Number);
createBrenmoor().then((brenmoor) => {
  const planet = new brenmoor.Planet({ seed, height, iterations, water, ice, colourMode,
                                       projection: brenmoor.limits().projections[projection] });
  const result = planet.problem() ?? planet.gif({ rotation });
  planet.delete();
  if (result.error !== undefined) {
    console.error(result.error);
    process.exitCode = 1;
    return;
  }
  fs.writeFileSync(`${words[8]}.gif`, result);
});
