'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { fakeAddon, tempDir, printer, readTrace, runChild } = require('./helpers');

const m = require(fakeAddon);
m.setZtbidiDllOutputDir(path.join(tempDir(), 'lib'));

test('calls for one printer run one after the other, calls for different printers at once', async () => {
  const trace = path.join(tempDir(), 'trace');
  const log = new m.Log(false);
  const other = new m.Log(false);
  const a = () => printer('A', { delay: 300, trace });
  const b = printer('B', { delay: 300, trace });
  const results = await Promise.all([log.fetchLog(a(1)), other.fetchLog(a(2)), log.fetchLog(b)]);
  assert.deepStrictEqual(results, [[0, null], [0, null], [0, null]]);
  const lines = readTrace(trace);
  const spans = (label) => {
    const opens = lines.filter((l) => l.what === 'open' && l.label === label).map((l) => l.time);
    const closes = lines.filter((l) => l.what === 'close' && l.label === label).map((l) => l.time);
    return opens.map((o, i) => [o, closes[i]]);
  };
  const [first, second] = spans('A').sort((x, y) => x[0] - y[0]);
  assert.ok(second[0] >= first[1], `second open ${second[0]} before first close ${first[1]}`);
  const [onB] = spans('B');
  // B ran while A's calls were in progress.
  assert.ok(onB[0] < second[1] && onB[1] > first[0], JSON.stringify({ first, second, onB }));
});

test('a failed open resolves with its code and calls nothing else', async () => {
  const trace = path.join(tempDir(), 'trace');
  const log = new m.Log(false);
  assert.deepStrictEqual(await log.fetchLog(printer('P', { open: 1001, trace })), [1001, null]);
  assert.deepStrictEqual(await log.fetchPartsLog(printer('P', { open: 7, trace }), 0, 0), [7, null, null]);
  assert.deepStrictEqual(readTrace(trace).map((l) => l.what), ['open', 'open']);
});

test('a name with a NUL fails its call only; the printer stays usable', async () => {
  const log = new m.Log(false);
  await assert.rejects(log.fetchLog('bad\u0000name'), { message: 'Panic in async function', code: 'GenericFailure' });
  await assert.rejects(log.fetchLog('bad\u0000name'), { message: 'Panic in async function' });
  assert.deepStrictEqual(await log.fetchLog('bad'), [0, null]);
});

test('a call that fails inside still closes the printer and releases its lock', async () => {
  const trace = path.join(tempDir(), 'trace');
  const log = new m.Log(false);
  const name = printer('Q', { trace });
  await assert.rejects(log.fetchPartsLogViaNetworkControlPort(name, 0, 0), { message: 'Panic in async function' });
  assert.deepStrictEqual(readTrace(trace).map((l) => l.what), ['open', 'close']);
  const [code] = await log.fetchPartsLog(name, 0, 0);
  assert.strictEqual(code, 0);
});

test('an instance stays alive until its calls settle', () => {
  const dir = tempDir();
  const r = runChild(`
    const m = require(${JSON.stringify(fakeAddon)});
    m.setZtbidiDllOutputDir(${JSON.stringify(dir)});
    const chunks = [];
    let p;
    (function () {
      const log = new m.Log(false, (err, name, chunk) => chunks.push(chunk.length));
      p = log.fetchLog(${JSON.stringify(printer('G', { delay: 200 }))});
    })();
    for (let i = 0; i < 5; ++i) global.gc();
    p.then((v) => { global.gc(); console.log(JSON.stringify(v)); });
  `, ['--expose-gc']);
  assert.strictEqual(r.stdout.trim(), '[0,null]', r.stderr);
});
