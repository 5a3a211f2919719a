// Puts the npm package's folder together: the module (emscripten's ES
// module), the entry, the licence, and the declarations and README with the ranges and
// defaults of the module's limits() in place of their placeholders
// (@HEIGHT_LOW@, @HEIGHT_HIGH@, @HEIGHT_DEFAULT@, ... by the options' names;
// @PROJECTION_NAMES@ and @PROJECTION_LIST@ for the names of a choice),
// and package.json, whose version must be the one given.
//   node build_package.mjs --module module.js --version V --out DIR
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

// colour-mode -> COLOUR_MODE
const placeholderName = (option) => option.replace(/-/g, '_').toUpperCase();

function fillsOf(limits) {
  const fills = {};
  for (const limit of Object.values(limits)) {
    if (Array.isArray(limit)) continue;
    const key = placeholderName(limit.option);
    fills[`@${key}_LOW@`] = String(limit.low);
    fills[`@${key}_HIGH@`] = String(limit.high);
    if (limit.default !== undefined) fills[`@${key}_DEFAULT@`] = String(limit.default);
  }
  // A list of names as a type ("a" | "b") and in prose (`"a"`, `"b"`).
  const names = (key, list) => {
    fills[`@${key}_NAMES@`] = list.map((name) => JSON.stringify(name)).join(' | ');
    fills[`@${key}_LIST@`] = list.map((name) => `\`"${name}"\``).join(', ');
  };
  names('PROJECTION', limits.projections);
  names('HEIGHTMAP_FORMAT', limits.heightmapFormats);
  names('HEIGHTMAP_SCALE', limits.heightmapScale.choices);
  fills['@PROJECTION_DEFAULT@'] = limits.projections[limits.projection.default];
  return fills;
}

function filled(name, fills) {
  return readFileSync(path.join(here, name), 'utf8').replace(/@[A-Z_]+@/g, (key) => {
    if (!(key in fills)) throw new Error(`${name}: unknown placeholder ${key}`);
    return fills[key];
  });
}

async function main(args) {
  const options = {};
  for (let i = 0; i < args.length; i += 2) options[args[i].replace(/^--/, '')] = args[i + 1];
  if (!options.module || !options.version || !options.out) {
    console.error('usage: build_package.mjs --module FILE --version V --out DIR');
    return 2;
  }
  const { default: createModule } = await import(pathToFileURL(path.resolve(options.module)).href);
  const fills = fillsOf((await createModule()).limits());
  rmSync(options.out, { recursive: true, force: true });
  mkdirSync(options.out, { recursive: true });
  copyFileSync(options.module, path.join(options.out, 'module.js'));
  copyFileSync(path.join(here, 'index.js'), path.join(options.out, 'index.js'));
  copyFileSync(path.join(here, '..', '..', 'LICENSE'), path.join(options.out, 'LICENSE'));
  for (const name of ['index.d.ts', 'README.md'])
    writeFileSync(path.join(options.out, name), filled(name, fills));
  const { version } = JSON.parse(readFileSync(path.join(here, 'package.json'), 'utf8'));
  if (version !== options.version) {
    console.error(`src/npm/package.json: version ${version}, but the project's is ${options.version}`);
    return 1;
  }
  copyFileSync(path.join(here, 'package.json'), path.join(options.out, 'package.json'));
  return 0;
}

process.exitCode = await main(process.argv.slice(2));
