// The addons' shared call frame in the real node: whatever is thrown while a
// call's result is built rejects that call's promise; the process goes on.
// Each case runs in a child process, so that an ended process is seen as
// its status.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');

const probe = process.env.ZT_ADDON_PROBE;

function child(kind) {
  const r = spawnSync(process.execPath, ['-e', `
    const m = require(${JSON.stringify(probe)});
    m.call(${JSON.stringify(kind)}).then(
      (v) => ({ value: v }),
      (e) => ({ message: e.message, code: e.code }),
    ).then(async (first) => {
      // The addon still works afterwards.
      const next = await m.call('value');
      console.log(JSON.stringify([first, next]));
    });
  `], { env: process.env, encoding: 'utf8', timeout: 60000 });
  assert.strictEqual(r.status, 0, `${kind}: status ${r.status} signal ${r.signal}\n${r.stderr}`);
  return { out: JSON.parse(r.stdout), stderr: r.stderr };
}

test('an exception while a result is built becomes the call\'s rejection', () => {
  const cases = [
    ['value', { value: 'value' }, null],
    ['error', { message: 'Panic in async function', code: 'GenericFailure' }, /thrown while the result was built/],
    ['failure', { message: 'Failure of the result', code: 'GenericFailure' }, /a failure while the result was built/],
    ['other', { message: 'Panic in async function', code: 'GenericFailure' }, /unknown exception/],
  ];
  for (const [kind, expected, detail] of cases) {
    const { out, stderr } = child(kind);
    assert.deepStrictEqual(out, [expected, 'value'], kind);
    if (detail) assert.match(stderr, detail, kind);
  }
});
