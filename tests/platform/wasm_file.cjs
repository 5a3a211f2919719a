// Writes the file for the answers on standard input (the eight numbers, then
// the file name) through the WebAssembly module named as the argument, into
// the current directory, as the program writes its own.
'use strict';
const fs = require('node:fs');
const path = require('node:path');

const createBrenmoor = require(path.resolve(process.argv[2]));
const names = ['seed', 'mapHeight', 'iterations', 'waterPercentage', 'iceCapPercentage',
               'rotation', 'colorMode', 'projection'];
const words = fs.readFileSync(0, 'utf8').trim().split(/\s+/);
const answers = Object.fromEntries(names.map((name, i) => [name, Number(words[i])]));

createBrenmoor().then((brenmoor) => {
  const result = brenmoor.renderGif(answers);
  if (result.error !== undefined) {
    console.error(result.error);
    process.exitCode = 1;
    return;
  }
  fs.writeFileSync(`${words[8]}.gif`, result.gif);
});
