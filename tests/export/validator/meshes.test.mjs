// The Khronos glTF validator on every mesh in $BRENMOOR_MESHES: each must
// pass with no error and no warning.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import validator from 'gltf-validator';

const folder = process.env.BRENMOOR_MESHES;
const meshes = readdirSync(folder).filter((name) => name.endsWith('.glb')).sort();

test('there are meshes to validate', () => {
  assert.ok(meshes.length > 0, `no .glb file in ${folder}`);
});

for (const name of meshes) {
  test(name, async () => {
    const report = await validator.validateBytes(new Uint8Array(readFileSync(path.join(folder, name))));
    const { numErrors, numWarnings, messages } = report.issues;
    assert.equal(numErrors + numWarnings, 0, JSON.stringify(messages, null, 2));
    assert.equal(report.info.version, '2.0');
    assert.equal(report.info.drawCallCount, 1);
  });
}
