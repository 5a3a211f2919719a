// Refused answers reject with an Error whose message is the program's for
// the same options; answers of the wrong type with a TypeError.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createPlanet } from 'brenmoor';

import { refusal } from './program.mjs';

const small = { seed: 1, height: 16, iterations: 10 };

// A call of the package and the options the program refuses with the same words.
const Refusals = [
  ['seed below 0', () => createPlanet({ seed: -1 }), ['--seed', '-1']],
  ['seed past 2^31 - 1', () => createPlanet({ seed: 2 ** 31 }), ['--seed', String(2 ** 31)]],
  ['height 0', () => createPlanet({ height: 0 }), ['--height', '0']],
  ['height 4097', () => createPlanet({ height: 4097 }), ['--height', '4097']],
  ['height 2.5', () => createPlanet({ height: 2.5 }), ['--height', '2.5']],
  ['iterations 32768', () => createPlanet({ iterations: 32768 }), ['--iterations', '32768']],
  ['water 101', () => createPlanet({ water: 101 }), ['--water', '101']],
  ['ice -1', () => createPlanet({ ice: -1 }), ['--ice', '-1']],
  ['colour mode 2', () => createPlanet({ colourMode: 2 }), ['--colour-mode', '2']],
  ['unknown projection', () => createPlanet({ projection: 'polar' }), ['--projection', 'polar']],
  ['rotation 361', async () => (await createPlanet(small)).gif({ rotation: 361 }), ['--rotation', '361']],
  ['rotation -1', async () => (await createPlanet(small)).png({ rotation: -1 }), ['--rotation', '-1']],
  ['one frame', async () => (await createPlanet(small)).animation({ frames: 1 }), ['--frames', '1']],
  ['no frames', async () => (await createPlanet(small)).animation({}), ['--frames']],
  ['delay 1', async () => (await createPlanet(small)).animation({ frames: 2, delay: 1 }),
   ['--frames', '2', '--delay', '1']],
  ['relief 0', async () => (await createPlanet(small)).png({ shade: true, relief: 0 }), ['--relief', '0']],
  ['relief past 1000', async () => (await createPlanet(small)).normalMap({ relief: 1000.5 }),
   ['--relief', '1000.5']],
  ['relief NaN', async () => (await createPlanet(small)).texture({ relief: NaN }), ['--relief', 'NaN']],
  ['an unknown heightmap scale', async () => (await createPlanet(small)).heightmap({ scale: 'log' }),
   ['--heightmap-scale', 'log']],
  ['a GeoTIFF of the Mercator map',
   async () => (await createPlanet({ ...small, projection: 'mercator' })).heightmap({ format: 'tif' }),
   ['--projection', 'mercator', '--heightmap', 'p.tif']],
  ['a mesh of the Mercator map', async () => (await createPlanet({ ...small, projection: 'mercator' })).mesh(),
   ['--projection', 'mercator', '--mesh', 'p.glb']],
  ['mesh detail 1', async () => (await createPlanet(small)).mesh({ detail: 1 }), ['--mesh-detail', '1']],
];

for (const [name, call, options] of Refusals) {
  test(`${name}: the program's words`, async () => {
    await assert.rejects(call, (error) => {
      assert.equal(error.constructor, Error);
      assert.equal(error.message, refusal(options));
      return true;
    });
  });
}

const Others = [
  ['a seed as a string', () => createPlanet({ seed: '7' }), TypeError, 'seed must be a number, not string'],
  ['answers that are not an object', () => createPlanet(42), TypeError, 'the options must be an object'],
  ['a misspelt answer', () => createPlanet({ heigth: 100 }), Error, "unknown option 'heigth'"],
  ['a projection of another map shape', async () => (await createPlanet(small)).gif({ projection: 'mercator' }),
   Error, 'mercator needs a map of another shape: this planet was built for square, whose map draws in square'],
  ['a heightmap as a JPEG', async () => (await createPlanet(small)).heightmap({ format: 'jpg' }),
   Error, 'format must be "png", "pgm", "r16" or "tif", not "jpg"'],
  ['a shaded GIF', async () => (await createPlanet(small)).gif({ shade: true }),
   Error, "unknown option 'shade'"],
  ['shade as a number', async () => (await createPlanet(small)).png({ shade: 1 }),
   TypeError, 'shade must be a boolean, not number'],
  ['a palette not of GIMP', async () => (await createPlanet(small)).texture({ palette: 'GIMP Palette\n999 0 0\n' }),
   Error, '--palette: line 2: 999 is out of range (0 to 255)'],
];

for (const [name, call, type, message] of Others) {
  test(`${name} is refused`, async () => {
    await assert.rejects(call, (error) => error.constructor === type && error.message === message);
  });
}

test('a disposed planet makes nothing more', async () => {
  const planet = await createPlanet(small);
  planet.dispose();
  planet.dispose();
  assert.throws(() => planet.gif(), /the planet has been disposed/);
  assert.throws(() => planet.heights, /the planet has been disposed/);
  assert.equal(planet.seed, 1, 'its answers stay');
});
