// Every file of a planet from the installed package holds the bytes that the
// program writes for the same answers, for a planet of each map shape; its
// heights are the program's heightmap samples above the lowest height.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createPlanet } from 'brenmoor';

import { Palette, optionsOf, paletteFile, programFile } from './program.mjs';

// One planet of each map shape, with answers away from the defaults, and the
// projections that draw it.
const Planets = [
  { name: 'square', answers: { seed: 42, height: 64 }, projections: ['square'] },
  { name: 'mercator', answers: { seed: 7, height: 50, iterations: 500, water: 40, ice: 20,
                                 colourMode: 1, projection: 'mercator' }, projections: ['mercator'] },
  { name: 'round', answers: { seed: 123, height: 60, iterations: 3000, water: 80, ice: 0,
                              projection: 'orthographic-sp' },
    projections: ['spherical', 'orthographic-np', 'orthographic-sp', 'gnomic-np', 'gnomic-sp'] },
  { name: 'stereographic', answers: { seed: 2147483647, height: 48, iterations: 1, water: 0,
                                      ice: 100, projection: 'stereographic-np' },
    projections: ['stereographic-np', 'stereographic-sp'] },
];

// Each file: its name, how the package makes it, the program's options for
// it, the file's name last.
function* files(projections, geographic) {
  for (const projection of projections) {
    const view = { projection, rotation: 137 };
    const options = ['--projection', projection, '--rotation', '137'];
    yield [`${projection}.gif`, (p) => p.gif(view), [...options, '-o', 'p.gif']];
    yield [`${projection}.png`, (p) => p.png(view), [...options, '-o', 'p.png']];
  }
  yield ['globe.gif', (p) => p.animation({ rotation: 10, frames: 5, delay: 3 }),
         ['--rotation', '10', '--frames', '5', '--delay', '3', '-o', 'p.gif']];
  yield ['still.gif', (p) => p.gif(), ['-o', 'p.gif']];
  const palette = ['--palette', paletteFile];
  yield ['own.gif', (p) => p.gif({ palette: Palette }), [...palette, '-o', 'p.gif']];
  yield ['own-globe.gif', (p) => p.animation({ frames: 3, palette: Palette }),
         [...palette, '--frames', '3', '-o', 'p.gif']];
  yield ['shaded.png', (p) => p.png({ shade: true, relief: 3.5, palette: Palette }),
         ['--shade', '--relief', '3.5', ...palette, '-o', 'p.png']];
  yield ['heights.png', (p) => p.heightmap(), ['--heightmap', 'p.png']];
  for (const format of ['png', 'pgm', 'r16', ...(geographic ? ['tif'] : [])]) {
    for (const scale of ['full', 'steps']) {
      yield [`heights-${scale}.${format}`, (p) => p.heightmap({ format, scale }),
             ['--heightmap-scale', scale, '--heightmap', `p.${format}`]];
    }
  }
  yield ['texture.png', (p) => p.texture(), ['--texture', 'p.png']];
  yield ['own-texture.png', (p) => p.texture({ palette: Palette, shade: true, relief: 0.25 }),
         [...palette, '--shade', '--relief', '0.25', '--texture', 'p.png']];
  yield ['normals.png', (p) => p.normalMap(), ['--normal-map', 'p.png']];
  yield ['steep.png', (p) => p.normalMap({ relief: 12 }), ['--relief', '12', '--normal-map', 'p.png']];
  if (geographic) {
    yield ['planet.glb', (p) => p.mesh({ detail: 9 }), ['--mesh-detail', '9', '--mesh', 'p.glb']];
    yield ['own-planet.glb', (p) => p.mesh({ relief: 6, palette: Palette, shade: true }),
           ['--relief', '6', ...palette, '--shade', '--mesh', 'p.glb']];
  }
}

for (const { name, answers, projections } of Planets) {
  test(`every file is the program's: ${name}`, async () => {
    const planet = await createPlanet(answers);
    try {
      for (const [file, make, options] of files(projections, answers.projection !== 'mercator')) {
        const bytes = make(planet);
        assert.ok(bytes instanceof Uint8Array, file);
        const expected = programFile([...optionsOf(answers), ...options], options.at(-1));
        assert.ok(Buffer.from(bytes).equals(expected), file);
      }
    } finally {
      planet.dispose();
    }
  });
}

// The samples of a binary PGM, each height less the lowest, big-endian.
function samplesOf(pgm) {
  const text = pgm.subarray(0, 100).toString('latin1');
  const [, width, height] = /^P5\n#[^\n]*\n(\d+) (\d+)\n65535\n/.exec(text);
  const start = text.indexOf('65535\n') + 6;
  const samples = [];
  for (let i = 0; i < width * height; ++i) samples.push(pgm.readUInt16BE(start + 2 * i));
  return { width: Number(width), height: Number(height), samples };
}

test('the heights are the heightmap\'s steps above the lowest, row by row from the North Pole', async () => {
  for (const { answers } of Planets) {
    const planet = await createPlanet(answers);
    const { width, height, samples } = samplesOf(programFile(
      [...optionsOf(answers), '--heightmap', 'p.pgm', '--heightmap-scale', 'steps'], 'p.pgm'));
    assert.ok(planet.heights instanceof Int32Array);
    assert.deepEqual([planet.mapWidth, planet.mapHeight], [width, height]);
    assert.deepEqual(Array.from(planet.heights, (h) => h - planet.minHeight), samples);
    assert.equal(planet.maxHeight, Math.max(...planet.heights));
    assert.equal(planet.colours.length, width * height);
    planet.dispose();
  }
});

test('the answers not given take the program\'s defaults', async () => {
  const planet = await createPlanet({ seed: 3, height: 40 });
  assert.deepEqual(
    [planet.iterations, planet.water, planet.ice, planet.colourMode, planet.projection],
    [2000, 65, 8, 0, 'square']);
  assert.ok(Buffer.from(planet.gif()).equals(programFile(['--seed', '3', '--height', '40'], 'planet.gif')));
  planet.dispose();
});
