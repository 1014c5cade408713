// LiveStatus with the stand-in library: results, debug records and the
// object's own queue per printer.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { fakeAddon, tempDir, printer, readTrace, recordsReach } = require('./helpers');

const m = require(fakeAddon);
m.setZtbidiDllOutputDir(path.join(tempDir(), 'lib'));
const defaultText = '{"state":"idle","note":"a\\"b"}';

const methods = [
  ['fetchLiveStatus', 'ztbidi_fetch_live_status', 'fetch_live_status'],
  ['fetchLiveStatusZtq510', 'ztbidi_fetch_live_status_ztq510', 'fetch_live_status_ztq510'],
  ['fetchLiveStatusZtq510ViaNetworkControlPort', 'ztbidictrl_fetch_live_status_ztq510',
    'fetch_live_status_ztq510_via_network_control_port'],
  ['fetchLiveStatusZtq8', 'ztbidi_fetch_live_status_ztq8', 'fetch_live_status_ztq8'],
  ['fetchLiveStatusZtq8Hv', 'ztbidi_fetch_live_status_ztq8hv', 'fetch_live_status_ztq8hv'],
  ['fetchLiveStatusZtq8HvViaNetworkControlPort', 'ztbidictrl_fetch_live_status_ztq8hv',
    'fetch_live_status_ztq8hv_via_network_control_port'],
  ['fetchLiveStatusZtq8ViaNetworkControlPort', 'ztbidictrl_fetch_live_status_ztq8',
    'fetch_live_status_ztq8_via_network_control_port'],
  ['fetchLiveStatusViaNetworkControlPort', 'ztbidictrl_fetch_live_status',
    'fetch_live_status_via_network_control_port'],
];

test('the class offers its eight methods in table order', () => {
  assert.deepStrictEqual(Object.getOwnPropertyNames(m.LiveStatus.prototype),
    ['constructor', ...methods.map(([name]) => name)]);
  assert.throws(() => new m.LiveStatus(), { code: 'BooleanExpected' });
  assert.throws(() => new m.LiveStatus(1), { code: 'BooleanExpected' });
  const live = new m.LiveStatus(false);
  assert.throws(() => live.fetchLiveStatus(), { code: 'StringExpected' });
  assert.throws(() => live.fetchLiveStatus.call(new m.HostName(false), 'P'), /LiveStatus/);
});

test('each method calls its own library function and resolves [code, text]', async () => {
  const records = [];
  m.setLogCallback((...args) => records.push(args));
  const trace = path.join(tempDir(), 'trace');
  const live = new m.LiveStatus(true);
  for (const [name, fn, operation] of methods) {
    const p = printer('S', { trace });
    const before = records.length;
    assert.deepStrictEqual(await live[name](p), [0, defaultText], name);
    assert.deepStrictEqual(readTrace(trace).slice(-4).map((l) => l.line.split(' ').slice(0, 2).join(' ')),
      ['open S', `fetch-start ${fn}`, `fetch-end ${fn}`, 'close S'], name);
    await recordsReach(records, before + 1);
    const [err, level, file, line, message] = records.pop();
    assert.deepStrictEqual([err, level, file, typeof line], [null, 0, 'crates/ztbidi-bindings/src/live_status', 'number']);
    // Quotes and backslashes of the text are escaped inside the quoted form.
    assert.strictEqual(message,
      `${operation} printer_name=${p} error=0 live_status="{\\"state\\":\\"idle\\",\\"note\\":\\"a\\\\\\"b\\"}"`);
  }
  // Failures: the open's code, or the fetch's; an empty text either way.
  const before = records.length;
  assert.deepStrictEqual(await live.fetchLiveStatus(printer('F', { open: 7, trace })), [7, '']);
  assert.deepStrictEqual(await live.fetchLiveStatusViaNetworkControlPort(printer('F', { code: 1002, trace })),
    [1002, '']);
  await recordsReach(records, before + 2);
  assert.strictEqual(records.pop()[4], `fetch_live_status_via_network_control_port printer_name=${printer('F',
    { code: 1002, trace })} error=1002 live_status=""`);
  assert.strictEqual(records.pop()[4], `fetch_live_status printer_name=${printer('F', { open: 7, trace })} error=7 live_status=""`);
  // The failed open calls nothing more; the failed fetch still closes.
  assert.deepStrictEqual(readTrace(trace).slice(-5).map((l) => l.what),
    ['open', 'open', 'fetch-start', 'fetch-end', 'close']);
  // A text that the printer sends is handed over byte for byte.
  const text = path.join(tempDir(), 'text');
  fs.writeFileSync(text, '{"a":"\u00e9\\u0001\t"}');
  assert.deepStrictEqual(await new m.LiveStatus(false).fetchLiveStatusZtq8(printer('T', { text })),
    [0, '{"a":"\u00e9\\u0001\t"}']);
  // A NUL in the name rejects, and the queue goes on with the next call.
  const quiet = new m.LiveStatus(false);
  const bad = quiet.fetchLiveStatus('N\u0000');
  const next = quiet.fetchLiveStatus('N\u0000');
  // Both are watched at once: the second may reject while the first is awaited.
  await Promise.all([bad, next].map((q) => assert.rejects(q, { message: 'Panic in async function' })));
  assert.deepStrictEqual(await quiet.fetchLiveStatus('N'), [0, defaultText]);
});

// Open-to-close spans of the traced calls, in the order they opened.
function spans(trace, label) {
  const lines = readTrace(trace).filter((l) => l.label === label);
  const out = [];
  for (const l of lines) {
    if (l.what === 'open') out.push([l.time]);
    if (l.what === 'close') out[out.length - 1].push(l.time);
  }
  return out;
}

test('calls of one object for one printer run one after the other, and waiting ones hold no thread', async () => {
  const trace = path.join(tempDir(), 'trace');
  const live = new m.LiveStatus(false);
  const other = new m.LiveStatus(false);
  // Far more waiting calls than the addon has worker threads.
  const a = printer('A', { delay: 20, trace });
  const waiting = [];
  for (let i = 0; i < 40; ++i) waiting.push(i % 2 ? live.fetchLiveStatus(a) : live.fetchLiveStatusViaNetworkControlPort(a));
  const b = await other.fetchLiveStatus(printer('B', { trace }));
  assert.deepStrictEqual(b, [0, defaultText]);
  const results = await Promise.all(waiting);
  assert.ok(results.every((r) => r[0] === 0));
  const onA = spans(trace, 'A');
  assert.strictEqual(onA.length, 40);
  for (let i = 1; i < onA.length; ++i) assert.ok(onA[i][0] >= onA[i - 1][1], `call ${i} opened before ${i - 1} closed`);
  // B did not wait behind the queued calls for A.
  const [onB] = spans(trace, 'B');
  assert.ok(onB[1] < onA[10][1], JSON.stringify({ onB, tenth: onA[10] }));
});

test('one printer through two objects never overlaps; two printers on one object run together', async () => {
  const trace = path.join(tempDir(), 'trace');
  const first = new m.LiveStatus(false);
  const second = new m.LiveStatus(false);
  const p = printer('P', { delay: 150, trace });
  const q = printer('Q', { delay: 150, trace });
  await Promise.all([first.fetchLiveStatus(p), second.fetchLiveStatusZtq510(p), first.fetchLiveStatus(q)]);
  const [x, y] = spans(trace, 'P');
  assert.ok(y[0] >= x[1], JSON.stringify({ x, y }));
  const [onQ] = spans(trace, 'Q');
  assert.ok(onQ[0] < x[1], JSON.stringify({ onQ, x }));
});

test('queued calls send their debug records in the order they were made', async () => {
  const records = [];
  m.setLogCallback((...args) => records.push([args[4]]));
  const trace = path.join(tempDir(), 'trace');
  const live = new m.LiveStatus(true);
  const p = printer('R', { delay: 100, trace });
  await Promise.all([live.fetchLiveStatus(p), live.fetchLiveStatusZtq8(p), live.fetchLiveStatus(p)]);
  await recordsReach(records, 3);
  const ops = records.map(([message]) => message.split(' ')[0]);
  assert.deepStrictEqual(ops, ['fetch_live_status', 'fetch_live_status_ztq8', 'fetch_live_status']);
});
