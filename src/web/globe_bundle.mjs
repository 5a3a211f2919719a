// The globe view (globe_view.js, globe.js) and the parts of three.js it
// takes, bundled by esbuild into one script that defines BrenmoorGlobe,
// three.js's licence kept at its end. The packages are those of
// package-lock.json here (npm ci, scripts/ensure-deps).
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

export async function globeScript() {
  const { build } = await import('esbuild');
  const result = await build({
    entryPoints: [path.join(here, 'globe_view.js')], bundle: true, format: 'iife', globalName: 'BrenmoorGlobe',
    minify: true, legalComments: 'eof', target: 'es2020', write: false, logLevel: 'silent',
  });
  return result.outputFiles[0].text;
}
