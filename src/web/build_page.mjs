// Puts the workshop page together as one file: the HTML with its style, its
// script (the globe view bundled with three.js, then page.js) and the worker
// (the npm package's module and entry, followed by worker.js, as one ES
// module), and a hash of the sources it was built from.
//   node build_page.mjs --module module.js --version V --out index.html
//   node build_page.mjs --check index.html   (exit 1 when the page is stale)
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, statSync, writeFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { globeScript } from './globe_bundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');

// What the page is made from: the build, the shipped palettes, the core and
// the library that the module links (not the program's front end), the
// module's glue, the package's entry and the page itself, with the versions
// of the packages it is built with (package-lock.json), not the packages
// themselves.
const SourceRoots = [
  'CMakeLists.txt', 'cmake', 'include', 'palettes', 'scripts/build-libpng', 'src/CMakeLists.txt',
  ...['api', 'driver', 'export', 'gif', 'npm', 'pipeline', 'projection', 'terrain', 'wasm', 'web',
      'world'].map((dir) => `src/${dir}`),
];

function filesUnder(relative) {
  const full = path.join(root, relative);
  if (!statSync(full).isDirectory()) return [relative];
  return readdirSync(full).filter((name) => name !== 'node_modules')
    .flatMap((name) => filesUnder(path.posix.join(relative, name)));
}

function sourcesHash() {
  const hash = createHash('sha256');
  for (const file of SourceRoots.flatMap(filesUnder).sort()) {
    hash.update(`${file}\0`);
    hash.update(readFileSync(path.join(root, file)));
    hash.update('\0');
  }
  return `sha256:${hash.digest('hex')}`;
}

const HashPattern = /<meta name="brenmoor-sources" content="([^"]*)">/;

// Text that ends or escapes a script element cannot stand inside one.
function scriptText(text, name) {
  if (/<\/script|<!--/i.test(text)) throw new Error(`${name} holds text that would end its script element`);
  return text;
}

// The module's limits(): the answers' ranges and defaults, from the table
// the command line takes them from.
async function moduleLimits(module) {
  const { default: createModule } = await import(pathToFileURL(path.resolve(module)).href);
  return (await createModule()).limits();
}

// The package's entry with the module in place of its import, and the
// worker after it: one ES module.
function workerText(module) {
  const entry = readFileSync(path.join(root, 'src', 'npm', 'index.js'), 'utf8');
  const Import = "import createModule from './module.js';\n";
  if (!entry.includes(Import)) throw new Error(`src/npm/index.js: no line ${Import}`);
  return `${readFileSync(module, 'utf8')}\n${entry.replace(Import, '')}\n` +
         readFileSync(path.join(here, 'worker.js'), 'utf8');
}

// mapHeight -> MAP_HEIGHT
const placeholderName = (name) => name.replace(/[A-Z]/g, (c) => `_${c}`).toUpperCase();

// @SEED_LOW@, @MAP_HEIGHT_HIGH@, @MAP_HEIGHT_OPTION_HIGH@, ...: the ranges
// page.html states.
function limitFills(limits) {
  const fills = {};
  for (const [name, limit] of Object.entries(limits)) {
    if (Array.isArray(limit) || limit.pageLow === undefined) continue;
    const key = placeholderName(name);
    fills[`@${key}_LOW@`] = String(limit.pageLow);
    fills[`@${key}_HIGH@`] = String(limit.pageHigh);
    fills[`@${key}_OPTION_LOW@`] = String(limit.low);
    fills[`@${key}_OPTION_HIGH@`] = String(limit.high);
  }
  return fills;
}

// The text of each palette in palettes/, by its name: greyscale.gpl as
// greyscale, in the order of the names.
function shippedPalettes() {
  const folder = path.join(root, 'palettes');
  const names = readdirSync(folder).filter((name) => name.endsWith('.gpl')).sort();
  return Object.fromEntries(names.map((name) => [name.replace(/\.gpl$/, ''), readFileSync(path.join(folder, name), 'utf8')]));
}

async function build(options) {
  const source = (name) => readFileSync(path.join(here, name), 'utf8');
  const limits = await moduleLimits(options.module);
  const worker = workerText(options.module);
  // As a string literal with every < escaped, the worker cannot end the script.
  const workerLiteral = JSON.stringify(worker).replace(/</g, '\\u003c');
  const script = `${scriptText(await globeScript(), 'the globe view')}\n` +
                 `const WorkerSource = ${workerLiteral};\nconst Limits = ${JSON.stringify(limits)};\n` +
                 `const Palettes = ${JSON.stringify(shippedPalettes()).replace(/</g, '\\u003c')};\n` +
                 scriptText(source('page.js'), 'page.js');
  const fills = {
    '@SOURCES_HASH@': sourcesHash(),
    '@VERSION@': options.version,
    '@STYLE@': source('page.css'),
    '@SCRIPT@': script,
    ...limitFills(limits),
  };
  const page = source('page.html').replace(/@[A-Z_]+@/g, (key) => {
    if (!(key in fills)) throw new Error(`page.html: unknown placeholder ${key}`);
    return fills[key];
  });
  mkdirSync(path.dirname(options.out), { recursive: true });
  writeFileSync(options.out, page);
}

function check(file) {
  const found = HashPattern.exec(readFileSync(file, 'utf8'));
  const expected = sourcesHash();
  if (found && found[1] === expected) return 0;
  console.error(`${file} was built from other sources (${found ? found[1] : 'no hash'}, ` +
                `the sources give ${expected}): run make web and commit it`);
  return 1;
}

async function main(args) {
  const options = {};
  for (let i = 0; i < args.length; i += 2) options[args[i].replace(/^--/, '')] = args[i + 1];
  if (options.check) return check(options.check);
  if (!options.module || !options.out || !options.version) {
    console.error('usage: build_page.mjs --module FILE --version V --out FILE | --check FILE');
    return 2;
  }
  await build(options);
  return 0;
}

process.exitCode = await main(process.argv.slice(2));
