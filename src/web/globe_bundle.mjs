// The globe view (globe_view.js, globe.js) and the parts of three.js it
// takes, bundled by esbuild into one script that defines BrenmoorGlobe,
// three.js's licence kept at its end. The packages are those of
// package-lock.json here (npm ci, scripts/ensure-deps).
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

// A module's text (its imports found from here) as one script that defines
// the global name.
export async function scriptOf(source, name) {
  const { build } = await import('esbuild');
  const result = await build({
    stdin: { contents: source, resolveDir: here, sourcefile: `${name}.js` }, bundle: true,
    format: 'iife', globalName: name, minify: true, legalComments: 'eof', target: 'es2020',
    write: false, logLevel: 'silent',
  });
  return result.outputFiles[0].text;
}

export function globeScript() {
  return scriptOf("export * from './globe_view.js';", 'BrenmoorGlobe');
}
