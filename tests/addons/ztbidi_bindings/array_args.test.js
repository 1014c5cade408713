// Array arguments that claim more elements than they hold: each throws its
// conversion error at once, before anything is allocated for them.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { fakeAddon, tempDir } = require('./helpers');

const m = require(fakeAddon);
m.setZtbidiDllOutputDir(path.join(tempDir(), 'lib'));
const missing = path.join(tempDir(), 'none.zpk');

const sparse = (length) => {
  const a = [];
  a.length = length;
  return a;
};
const full = (length, value) => Array(length).fill(value);

test('array arguments: holes and lengths past the limit throw the element conversion error', async () => {
  const fw = new m.FirmwareVersion(false);
  const v = new m.VRating(false);
  const ip = new m.IpAddress(false);
  const four = [192, 168, 0, 1];
  const calls = [
    ['readZpkData', (a) => fw.readZpkData(0, missing, a), 'StringExpected'],
    ['fetchVRating', (a) => v.fetchVRating('P', a), 'NumberExpected'],
    ['updateIpAddress ipAddress', (a) => ip.updateIpAddress('P', a, four, four), 'NumberExpected'],
    ['updateIpAddress defaultGateway', (a) => ip.updateIpAddress('P', four, four, a), 'NumberExpected'],
  ];
  const arrays = [
    ['sparse 2^32 - 1', sparse(2 ** 32 - 1)],
    ['sparse 65537', sparse(65537)],
    ['a hole', [, 1]], // eslint-disable-line no-sparse-arrays
  ];
  for (const [name, call, code] of calls) {
    for (const [label, array] of arrays) {
      let result;
      assert.throws(() => { result = call(array); }, (e) => e instanceof Error && e.code === code, `${name}: ${label}`);
      assert.strictEqual(result, undefined);
    }
  }
  // 65536 elements still convert and reach the body (which wants as many
  // versions as the package table has rows).
  await assert.rejects(fw.readZpkData(0, missing, full(65536, '01.00.0000')), { message: 'Panic in async function' });
  assert.strictEqual(await ip.updateIpAddress('P', four, full(65536, 255), four), 0);
});
