// The workshop page: reads the answers from the controls (or a shared
// address), checks them against the command line's ranges, and has the
// worker render them shortly after the last change. WorkerSource, the
// worker's whole text, Limits, the module's limits() (the answers' ranges
// for the page and their defaults), and Palettes, the text of each palette
// in palettes/ by its name, are defined before this script when the page is
// built.
'use strict';

const DebounceMs = 250;

// The nine projections: the names --projection takes (from the module) and
// the page's words for them.
const ProjectionWords = [
  'Square map', 'Mercator map', 'Spherical (globe)', 'Orthographic, north pole',
  'Orthographic, south pole', 'Stereographic, north pole', 'Stereographic, south pole',
  'Gnomic, north pole', 'Gnomic, south pole',
];
const Projections = Limits.projections.map((name, i) => [name, ProjectionWords[i]]);

const HeightmapFormats = Limits.heightmapFormats;
const HeightmapScaleWords = { full: 'Full: 0 to 65535', steps: 'Steps above the lowest' };
// The palettes of the menu: the built-in colours, those shipped in palettes/,
// and a file of one's own, read when it is picked.
const PaletteChoices = ['built-in', ...Object.keys(Palettes), 'own'];
const ownPalette = { name: '', text: '' };

// Every numeric answer: its control, its words in a message and its name in
// the module's interface; the command line's option and the page's range
// come from the module.
const Numbers = [
  { id: 'seed', words: 'The seed', module: 'seed' },
  { id: 'height', words: 'The map height', module: 'mapHeight' },
  { id: 'iterations', words: 'The number of iterations', module: 'iterations' },
  { id: 'water', words: 'The water share', module: 'waterPercentage' },
  { id: 'ice', words: 'The ice cap share', module: 'iceCapPercentage' },
  { id: 'rotation', words: 'The rotation', module: 'rotation' },
  { id: 'colour-mode', words: 'The colour mode', module: 'colorMode' },
  { id: 'frames', words: 'The number of frames', module: 'frames' },
  { id: 'delay', words: 'The frame delay', module: 'delay' },
  { id: 'mesh-detail', words: 'The mesh detail', module: 'meshDetail' },
].map((field) => {
  const limits = Limits[field.module];
  return { ...field, option: `--${limits.option}`, low: limits.pageLow, high: limits.pageHigh };
});

// The command line's defaults, but a globe to begin with.
const Defaults = {
  ...Object.fromEntries(Numbers.filter((field) => Limits[field.module].default !== undefined)
    .map((field) => [field.id, String(Limits[field.module].default)])),
  projection: 'spherical',
  'heightmap-format': 'png',
  'heightmap-scale': Limits.heightmapScale.default,
  relief: String(Limits.relief.default),
  shade: '0',
  palette: 'built-in',
};

// A decimal number as the command line takes it: digits with an optional
// fraction and exponent.
const DecimalPattern = /^(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/;

// The relief in the control, or why it cannot be rendered.
function readRelief() {
  const control = $('relief-value');
  const text = control.value.trim();
  const { low, high } = Limits.relief;
  const range = `a number above ${low}, at most ${high}`;
  let problem = null;
  if (control.validity.badInput || text === '') problem = `The relief is missing: enter ${range}.`;
  else if (!DecimalPattern.test(text)) problem = `The relief must be ${range}; “${text}” is not.`;
  else if (!(Number(text) > low && Number(text) <= high)) problem = `The relief must be ${range}; ${text} is not.`;
  control.setAttribute('aria-invalid', problem ? 'true' : 'false');
  return { text, problem };
}

// A GeoTIFF places the map on longitude and latitude: the Mercator map's
// rows are not equal steps of latitude.
function geoTiffProblem(answers) {
  if (answers['heightmap-format'] !== 'tif' || answers.projection !== 'mercator') return null;
  return 'A GeoTIFF heightmap needs a map whose rows are equal steps of latitude, which the Mercator map\'s are not: choose another projection or heightmap format.';
}

const $ = (id) => document.getElementById(id);

function randomSeed() {
  const word = new Uint32Array(1);
  crypto.getRandomValues(word);
  return String(word[0] & 0x7fffffff);
}

// Why text cannot be field's answer, or null when it can.
function numberProblem(field, text, badInput = false) {
  const range = `a whole number from ${field.low} to ${field.high}`;
  if (badInput || text === '') return `${field.words} is missing: enter ${range}.`;
  if (!/^\d+$/.test(text)) return `${field.words} must be ${range}; “${text}” is not.`;
  if (Number(text) < field.low || Number(text) > field.high) {
    const side = Number(text) < field.low ? 'too small' : 'too large';
    return `${field.words} must be from ${field.low} to ${field.high}; ${text} is ${side}.`;
  }
  if (field.id === 'frames' && Number(text) === 1) {
    return `The number of frames must be 0 for a still picture, or from ${Limits.frames.low} to ${field.high} for a rotating globe; 1 is neither.`;
  }
  return null;
}

// The answers of a shared address that no control can hold as written (a
// slider or a list would quietly take another value), by control id, each
// with its message; a control's entry goes when the control is changed.
const addressProblems = new Map();

// The answers in the controls, or the reasons they cannot be rendered. A
// still picture takes any frame delay, which it does not use.
function readAnswers() {
  const answers = {};
  const problems = new Map();
  for (const field of Numbers) {
    const control = $(field.id);
    const text = control.value.trim();
    const problem = addressProblems.get(field.id) ?? numberProblem(field, text, control.validity.badInput);
    if (problem) problems.set(field.id, problem);
    else answers[field.id] = Number(text);
  }
  if (answers.frames === 0 && problems.has('delay')) {
    problems.delete('delay');
    answers.delay = Number(Defaults.delay);
  }
  for (const id of ['projection', 'heightmap-format', 'heightmap-scale', 'palette']) {
    if (addressProblems.has(id)) problems.set(id, addressProblems.get(id));
    else answers[id] = $(id).value;
  }
  const relief = readRelief();
  if (relief.problem) problems.set('relief', relief.problem);
  else answers.relief = relief.text;
  answers.shade = $('shade').checked ? '1' : '0';
  if (answers.palette === 'own' && ownPalette.text === '') {
    problems.set('palette', 'Pick a GIMP palette file (.gpl), or another palette.');
  }
  const geoTiff = geoTiffProblem(answers);
  if (geoTiff) problems.set('heightmap-format', geoTiff);
  for (const id of [...Numbers.map((field) => field.id), 'projection', 'heightmap-format',
                    'heightmap-scale', 'palette']) {
    $(id).setAttribute('aria-invalid', problems.has(id) ? 'true' : 'false');
  }
  return { answers, problems: [...problems.values()] };
}

const AddressKeys = [...Numbers.map((field) => field.id), 'projection', 'heightmap-format',
                     'heightmap-scale', 'relief', 'shade', 'palette'];

// The answers as the address's fragment: seed=42&height=256&…
function fragmentOf(answers) {
  return AddressKeys.map((key) => `${key}=${encodeURIComponent(answers[key])}`).join('&');
}

// Puts the answers of an address (fragment or query) into the controls. An
// answer a control cannot hold as written, a number out of range or not a
// number for a slider or a list, or an unknown projection, heightmap format,
// scale or palette, is kept in addressProblems, so that its message shows;
// an answer not given takes the page's default (a palette of one's own is
// not in the address: it is picked again).
function applyAddress(search) {
  const given = new URLSearchParams(search);
  const value = (key) => (given.has(key) ? given.get(key) : Defaults[key]);
  addressProblems.clear();
  $('seed').value = given.has('seed') ? given.get('seed') : randomSeed();
  for (const field of Numbers) {
    if (field.id !== 'seed') $(field.id).value = value(field.id);
    const problem = given.has(field.id) ? numberProblem(field, given.get(field.id).trim()) : null;
    if (problem) addressProblems.set(field.id, problem);
  }
  const projection = value('projection');
  const index = Projections.findIndex(([name], i) => name === projection || String(i) === projection);
  $('projection').value = Projections[index >= 0 ? index : 2][0];
  if (index < 0) {
    addressProblems.set('projection', `The projection ${projection} is not one of ${Projections.map(([name]) => name).join(', ')}.`);
  }
  const format = value('heightmap-format');
  $('heightmap-format').value = HeightmapFormats.includes(format) ? format : 'png';
  if (!HeightmapFormats.includes(format)) {
    addressProblems.set('heightmap-format', `The heightmap format ${format} is not one of ${HeightmapFormats.join(', ')}.`);
  }
  const scale = value('heightmap-scale');
  const scales = Limits.heightmapScale.choices;
  $('heightmap-scale').value = scales.includes(scale) ? scale : Defaults['heightmap-scale'];
  if (!scales.includes(scale)) {
    addressProblems.set('heightmap-scale', `The heightmap scale ${scale} is not one of ${scales.join(', ')}.`);
  }
  $('relief-value').value = value('relief');
  followRelief();
  $('shade').checked = value('shade') === '1';
  const palette = value('palette');
  const known = PaletteChoices.includes(palette) && (palette !== 'own' || ownPalette.text !== '');
  $('palette').value = known ? palette : 'built-in';
  $('palette-file').hidden = $('palette').value !== 'own';
  if (!PaletteChoices.includes(palette)) {
    addressProblems.set('palette', `The palette ${palette} is not one of ${PaletteChoices.join(', ')}.`);
  }
  globeView.readAddress(given);
}

function addressAnswers() {
  const fragment = location.hash.slice(1);
  return fragment !== '' ? fragment : location.search.slice(1);
}

function fileNames(answers) {
  const stem = `planet-${answers.seed}-${answers.projection}`;
  return {
    gif: `${stem}.gif`,
    png: `${stem}.png`,
    heightmap: `${stem}-heightmap.${answers['heightmap-format']}`,
    texture: `${stem}-texture.png`,
    normalMap: `${stem}-normal-map.png`,
    mesh: `${stem}.glb`,
  };
}

// The palette as --palette names it: a file of palettes/, or one's own.
function paletteFile(answers) {
  if (answers.palette === 'built-in') return null;
  return answers.palette === 'own' ? ownPalette.name : `palettes/${answers.palette}.gpl`;
}

// The brenmoor commands that write the same files: the GIF and the files of
// the map, then, when shaded, the shaded PNG, texture and mesh (a GIF is
// never shaded). One line each. Mercator's map has no mesh.
function commandOf(answers) {
  const names = fileNames(answers);
  const planet = [];
  for (const field of Numbers) {
    if (['frames', 'delay', 'mesh-detail'].includes(field.id)) continue;
    planet.push(field.option, String(answers[field.id]));
    if (field.id === 'colour-mode') planet.push('--projection', answers.projection);
  }
  const palette = paletteFile(answers);
  if (palette) planet.push('--palette', palette);
  const relief = answers.relief === Defaults.relief ? [] : ['--relief', answers.relief];
  const first = ['brenmoor', ...planet];
  if (answers.frames !== 0) first.push('--frames', String(answers.frames), '--delay', String(answers.delay));
  first.push('-o', names.gif, '--heightmap', names.heightmap);
  if (answers['heightmap-scale'] !== Defaults['heightmap-scale']) first.push('--heightmap-scale', answers['heightmap-scale']);
  first.push('--normal-map', names.normalMap);
  const coloured = ['--texture', names.texture];
  if (hasMesh(answers)) {
    coloured.push('--mesh', names.mesh);
    const detail = String(answers['mesh-detail']);
    if (detail !== Defaults['mesh-detail']) coloured.push('--mesh-detail', detail);
  }
  if (answers.shade !== '1') return [[...first, ...coloured, ...relief].join(' ')];
  const second = ['brenmoor', ...planet, '-o', names.png, ...coloured, '--shade', ...relief];
  return [[...first, ...relief].join(' '), second.join(' ')];
}

function moduleAnswers(answers) {
  const given = { projection: answers.projection };
  for (const field of Numbers) given[field.module] = answers[field.id];
  given.heightmapFormat = answers['heightmap-format'];
  given.heightmapScale = answers['heightmap-scale'];
  given.relief = Number(answers.relief);
  given.shade = answers.shade === '1';
  if (answers.palette === 'own') given.palette = ownPalette.text;
  else if (answers.palette !== 'built-in') given.palette = Palettes[answers.palette];
  return given;
}

function showMessage(lines) {
  const box = $('message');
  box.replaceChildren(...lines.map((line) => {
    const paragraph = document.createElement('p');
    paragraph.textContent = line;
    return paragraph;
  }));
  box.hidden = lines.length === 0;
}

function setState(state, status) {
  $('workshop').dataset.state = state;
  $('status').textContent = status;
}

const Downloads = {
  gif: 'download-gif', png: 'download-png', heightmap: 'download-heightmap',
  texture: 'download-texture', normalMap: 'download-normal-map', mesh: 'download-mesh',
};
const FileTypes = {
  gif: 'image/gif', png: 'image/png', pgm: 'image/x-portable-graymap', r16: 'application/octet-stream',
  tif: 'image/tiff', glb: 'model/gltf-binary',
};

// The mesh and the globe take a map whose rows are equal steps of
// latitude, which Mercator's are not.
const hasMesh = (answers) => answers.projection !== 'mercator';

// The worker, the newest render asked for and its answers, and the files on show.
const renderer = { worker: null, busy: false, generation: 0, timer: 0, pending: null, urls: {} };

function disableDownloads() {
  for (const id of Object.values(Downloads)) {
    const link = $(id);
    link.removeAttribute('href');
    link.setAttribute('aria-disabled', 'true');
  }
}

// Offers the files of answers (some of gif, png, heightmap, texture,
// normalMap and mesh) for download.
function offerFiles(answers, files) {
  const names = fileNames(answers);
  const types = {
    gif: FileTypes.gif, png: FileTypes.png, heightmap: FileTypes[answers['heightmap-format']],
    texture: FileTypes.png, normalMap: FileTypes.png, mesh: FileTypes.glb,
  };
  for (const [kind, bytes] of Object.entries(files)) {
    if (renderer.urls[kind]) URL.revokeObjectURL(renderer.urls[kind]);
    renderer.urls[kind] = URL.createObjectURL(new Blob([bytes], { type: types[kind] }));
    const link = $(Downloads[kind]);
    link.href = renderer.urls[kind];
    link.download = names[kind];
    link.removeAttribute('aria-disabled');
  }
}

function showPreview(answers, files, milliseconds) {
  offerFiles(answers, files);
  const preview = $('preview');
  preview.src = renderer.urls.gif;
  const projection = Projections.find(([name]) => name === answers.projection)[1];
  preview.alt = `Planet ${answers.seed}, ${projection.toLowerCase()}` +
                (answers.frames > 0 ? `, turning in ${answers.frames} frames` : '');
  preview.dataset.answers = fragmentOf(answers);
  $('render-time').textContent = `Rendered in ${Math.round(milliseconds)} ms.`;
  setState('exporting', 'Preparing the PNG and the files of the map…');
}

function showExports(answers, files, milliseconds) {
  offerFiles(answers, files);
  $('render-time').textContent += ` PNG and the files of the map in ${Math.round(milliseconds)} ms more.`;
  setState('ready', 'Ready.');
}

function startWorker() {
  // An ES module; from a page opened as a file, a module worker starts from
  // a data: address, not a blob's.
  const url = `data:text/javascript;charset=utf-8,${encodeURIComponent(WorkerSource)}`;
  const worker = new Worker(url, { type: 'module' });
  worker.onmessage = (event) => {
    const { id, stage, files, milliseconds, error } = event.data;
    if (id !== renderer.generation) return;
    if (error !== undefined) {
      renderer.busy = false;
      showMessage([`The planet could not be made: ${error}.`]);
      setState('failed', 'Failed.');
    } else if (stage === 'preview') {
      showPreview(renderer.pending, files, milliseconds);
    } else if (stage === 'globe') {
      offerFiles(renderer.pending, files);
      globeView.showPlanet(event.data.maps);
    } else {
      renderer.busy = false;
      showExports(renderer.pending, files, milliseconds);
    }
  };
  worker.onerror = (event) => {
    event.preventDefault();
    stopWorker();
    showMessage([`The planet could not be made: the generator stopped (${event.message || 'unknown error'}).`]);
    setState('failed', 'Failed.');
  };
  return worker;
}

function stopWorker() {
  if (renderer.worker) renderer.worker.terminate();
  renderer.worker = null;
  renderer.busy = false;
}

function render() {
  const { answers, problems } = readAnswers();
  if (problems.length > 0) return;
  renderer.generation += 1;
  // A render under way is for older answers: drop it with its worker.
  if (renderer.busy) stopWorker();
  if (!renderer.worker) renderer.worker = startWorker();
  renderer.busy = true;
  renderer.pending = answers;
  setState('rendering', 'Rendering…');
  globeView.explain(hasMesh(answers) ? '' : 'The Mercator map has no globe: its rows are not equal steps of latitude. Choose another projection to see the planet as a globe.');
  renderer.worker.postMessage({ id: renderer.generation, answers: moduleAnswers(answers), globe: hasMesh(answers) });
}

// The address: the answers, then the globe's view.
function followAddress(answers) {
  const address = `#${[fragmentOf(answers), ...globeView.addressPart()].join('&')}`;
  $('share-link').href = address;
  if (location.hash === address) return;
  try {
    history.replaceState(null, '', address);
  } catch {
    location.replace(address);
  }
}

// Every change: check at once, then render after a pause in the changes.
function answersChanged() {
  for (const id of ['water', 'ice', 'rotation']) $(`${id}-value`).value = $(id).value + (id === 'rotation' ? '°' : ' %');
  clearTimeout(renderer.timer);
  disableDownloads();
  const { answers, problems } = readAnswers();
  showMessage(problems);
  $('copy-command').disabled = problems.length > 0;
  if (problems.length > 0) {
    renderer.generation += 1;  // a late result is for answers no longer asked
    $('command').textContent = '';
    $('render-time').textContent = '';
    const shown = $('preview').hasAttribute('src') ? ' The preview shows the last valid answers.' : '';
    setState('invalid', `Waiting for answers in range.${shown}`);
    return;
  }
  $('command').textContent = commandOf(answers).join('\n');
  followAddress(answers);
  setState('pending', 'Rendering shortly…');
  renderer.timer = setTimeout(render, DebounceMs);
}

async function copyCommand() {
  const text = $('command').textContent;
  try {
    await navigator.clipboard.writeText(text);
    $('copy-command').textContent = 'Copied';
  } catch {
    const range = document.createRange();
    range.selectNodeContents($('command'));
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    $('copy-command').textContent = 'Selected: press Ctrl+C';
  }
  setTimeout(() => { $('copy-command').textContent = 'Copy'; }, 2000);
}

// The relief's slider follows the relief's number as far as it reaches.
function followRelief() {
  const relief = Number($('relief-value').value);
  if (Number.isFinite(relief) && relief > 0) $('exaggeration').value = String(relief);
  $('exaggeration-value').value = `× ${$('relief-value').value}`;
}

// The slider moved: its value is the relief.
function exaggerationMoved() {
  $('relief-value').value = $('exaggeration').value;
  followRelief();
  globeView.reliefChanged();
  answersChanged();
}

// The relief of the globe: the relief's number while it is valid.
function globeExaggeration() {
  const { text, problem } = readRelief();
  return problem ? Number($('exaggeration').value) : Number(text);
}

// The globe's part of the address changed: the address follows valid answers.
function globeMoved() {
  const { answers, problems } = readAnswers();
  if (problems.length === 0) followAddress(answers);
}

const globeView = new BrenmoorGlobe.GlobeView({ onChange: globeMoved, exaggeration: globeExaggeration });

// A palette file picked: its text goes to the module with the next render.
function pickPalette() {
  const [file] = $('palette-file').files;
  if (!file) return;
  file.text().then((text) => {
    ownPalette.name = file.name;
    ownPalette.text = text;
    answersChanged();
  });
}

function start() {
  const select = $('projection');
  for (const [name, words] of Projections) select.add(new Option(words, name));
  for (const scale of Limits.heightmapScale.choices) $('heightmap-scale').add(new Option(HeightmapScaleWords[scale], scale));
  $('palette').addEventListener('change', () => { $('palette-file').hidden = $('palette').value !== 'own'; });
  $('palette-file').addEventListener('change', pickPalette);
  applyAddress(addressAnswers());
  const changed = (event) => {
    addressProblems.delete(event.target.id);
    answersChanged();
  };
  $('answers').addEventListener('input', changed);
  $('answers').addEventListener('change', changed);
  $('relief-value').addEventListener('input', () => {
    followRelief();
    globeView.reliefChanged({ quiet: true });
  });
  $('exaggeration').addEventListener('input', exaggerationMoved);
  $('answers').addEventListener('submit', (event) => event.preventDefault());
  $('new-seed').addEventListener('click', () => {
    $('seed').value = randomSeed();
    addressProblems.delete('seed');
    answersChanged();
  });
  $('copy-command').addEventListener('click', copyCommand);
  for (const id of Object.values(Downloads)) {
    $(id).addEventListener('click', (event) => {
      if ($(id).getAttribute('aria-disabled') === 'true') event.preventDefault();
    });
  }
  // A link pasted into the address bar; the page's own updates replace the
  // address without this event.
  window.addEventListener('hashchange', () => {
    applyAddress(addressAnswers());
    answersChanged();
  });
  answersChanged();
}

start();
