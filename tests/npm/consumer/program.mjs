// The program that the package's files and messages are compared with, run
// with the options that match a planet's answers.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const program = process.env.BRENMOOR_EXE;

// A palette of one's own, three colours in place of the first ones, and a
// file that holds it for the program.
export const Palette = 'GIMP Palette\nName: three\n# a comment\n255 0 0 red\n0 255 0\n10 20 30 dark\n';
export const paletteFile = path.join(mkdtempSync(path.join(tmpdir(), 'brenmoor-palette-')), 'three.gpl');
writeFileSync(paletteFile, Palette);

// The answers of createPlanet by the program's options.
const Options = { seed: '--seed', height: '--height', iterations: '--iterations', water: '--water',
                  ice: '--ice', colourMode: '--colour-mode', projection: '--projection' };

export const optionsOf = (answers) =>
  Object.entries(answers).flatMap(([name, value]) => [Options[name], String(value)]);

// The bytes of the file name that the program writes with options.
export function programFile(options, name) {
  const dir = mkdtempSync(path.join(tmpdir(), 'brenmoor-npm-'));
  try {
    execFileSync(program, options, { cwd: dir, stdio: ['ignore', 'ignore', 'inherit'] });
    return readFileSync(path.join(dir, name));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The program's words for options it refuses, without its name.
export function refusal(options) {
  const run = spawnSync(program, options, { encoding: 'utf8', cwd: tmpdir() });
  if (run.status !== 2) throw new Error(`brenmoor ${options.join(' ')} exited ${run.status}`);
  return run.stderr.split('\n')[0].replace(/^brenmoor: /, '');
}
