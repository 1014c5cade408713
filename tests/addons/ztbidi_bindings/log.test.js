'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { fakeAddon, tempDir, printer, record, workedExample, readTrace, runChild, recordsReach, settle } = require('./helpers');

const m = require(fakeAddon);
m.setZtbidiDllOutputDir(path.join(tempDir(), 'lib'));
const work = tempDir();
let serial = 0;
function file(bytes) {
  const p = path.join(work, `f${serial++}`);
  fs.writeFileSync(p, bytes);
  return p;
}

const workedEntry = {
  timestamp: '2009-09-04T22:52:21Z', index: 0, kind: 4, level: 'fatal_error', code: '0x00000091',
  properties: 'AQIDBAUGBwg=',
};

test('fetchLog decodes the collected chunks into entries', async () => {
  const log = new m.Log(false);
  const bytes = Buffer.concat([Buffer.from('junk'), workedExample, record({ clock: 305419941 - 45, added: 45 })]);
  const [code, entries] = await log.fetchLog(printer('L', { log: file(bytes), chunk: 5 }));
  assert.strictEqual(code, 0);
  assert.deepStrictEqual(entries[0], workedEntry);
  assert.deepStrictEqual(Object.keys(entries[0]), ['timestamp', 'index', 'kind', 'level', 'code', 'properties']);
  assert.strictEqual(entries[1].index, 1);
  assert.strictEqual(entries.length, 2);
  // Chunks without a whole record give an empty list, not null.
  assert.deepStrictEqual(await log.fetchLog(printer('L', { log: file(Buffer.alloc(11, 1)) })), [0, []]);
  // An error code comes with whatever arrived before it.
  assert.deepStrictEqual(await log.fetchLog(printer('L', { log: file(workedExample), code: 1001 })),
    [1001, [workedEntry]]);
});

test('the dump file holds the raw bytes; it is made with its folders and truncated first', async () => {
  const log = new m.Log(false);
  const bytes = Buffer.concat([Buffer.from('before the marker'), workedExample]);
  const dump = path.join(tempDir(), 'new', 'folders', 'dump.bin');
  assert.deepStrictEqual(await log.fetchLog(printer('D', { log: file(bytes), chunk: 3 }), dump),
    [0, [workedEntry]]);
  assert.deepStrictEqual(fs.readFileSync(dump), bytes);
  // Truncated at the start also when the printer cannot be opened.
  assert.deepStrictEqual(await log.fetchLog(printer('D', { open: 5 }), dump), [5, null]);
  assert.strictEqual(fs.statSync(dump).size, 0);
  // Null or undefined: no dump.
  assert.deepStrictEqual(await log.fetchLog(printer('D', { log: file(bytes) }), null), [0, [workedEntry]]);
  assert.deepStrictEqual(await log.fetchLog(printer('D', { log: file(bytes) }), undefined), [0, [workedEntry]]);
});

test('a dump path that is a link or not a regular file gives no dump', async () => {
  const log = new m.Log(false);
  const dir = tempDir();
  const victim = path.join(dir, 'victim');
  fs.writeFileSync(victim, 'keep');
  const link = path.join(dir, 'link');
  fs.symlinkSync(victim, link);
  const name = printer('S', { log: file(workedExample) });
  assert.deepStrictEqual(await log.fetchLog(name, link), [0, [workedEntry]]);
  assert.strictEqual(fs.readFileSync(victim, 'utf8'), 'keep');
  assert.deepStrictEqual(await log.fetchLog(name, dir), [0, [workedEntry]]);
  assert.deepStrictEqual(await log.fetchLog(name, '/dev/null'), [0, [workedEntry]]);
});

test('with onData the chunks go to the host and the entries are null', async () => {
  const chunks = [];
  const log = new m.Log(false, (err, name, chunk) => chunks.push([err, name, Buffer.from(chunk)]));
  const bytes = Buffer.concat([workedExample, workedExample]);
  const name = printer('O', { log: file(bytes), chunk: 10 });
  assert.deepStrictEqual(await log.fetchLog(name), [0, null]);
  assert.deepStrictEqual(chunks.map((c) => c[2].length), [10, 10, 10, 10, 8]);
  assert.ok(chunks.every((c) => c[0] === null && c[1] === name));
  assert.deepStrictEqual(Buffer.concat(chunks.map((c) => c[2])), bytes);
  // The parts log's closing empty chunk is not passed on; the summary is still read.
  chunks.length = 0;
  const [code, entries, info] = await log.fetchPartsLog(printer('O', { log: file(bytes) }), 0, 0);
  assert.deepStrictEqual([code, entries, info.logSize], [0, null, '1234']);
  assert.deepStrictEqual(chunks.map((c) => c[2].length), [48]);
  const split = await log.fetchPartsLogWithSplitLogs(printer('O', { log: file(bytes) }), 9, 0, 'c', 1000);
  assert.deepStrictEqual(split, [0, [], 0, null]);
});

test('every chunk reaches onData before its call settles, whatever their number', async () => {
  // More chunks than node hands over in one turn of its event loop.
  const bytes = Buffer.concat(Array.from({ length: 300 }, () => workedExample));
  const name = printer('N', { log: file(bytes), chunk: 2 });
  let received = 0;
  const log = new m.Log(false, (err, printerName, chunk) => { received += chunk.length; });
  const calls = {
    fetchLog: () => log.fetchLog(name),
    fetchLogWithSplitLogs: () => log.fetchLogWithSplitLogs(name, 'c', 1000),
    fetchPartsLog: () => log.fetchPartsLog(name, 0, 0),
    fetchPartsLogZtq8WithSplitLogs: () => log.fetchPartsLogZtq8WithSplitLogs(name, 0, 0, 'c', 1000),
  };
  for (const [method, call] of Object.entries(calls)) {
    received = 0;
    const atSettle = await call().then(() => received);
    assert.strictEqual(atSettle, bytes.length, method);
  }
  // Two calls at once: each settles only after its own chunks.
  received = 0;
  const other = printer('N2', { log: file(bytes), chunk: 3 });
  const both = await Promise.all([log.fetchLog(name).then(() => received), log.fetchLog(other).then(() => received)]);
  assert.ok(both.every((n) => n >= bytes.length), JSON.stringify(both));
  assert.strictEqual(Math.max(...both), 2 * bytes.length);
});

// A file of another user at the dump's name, in a sticky folder open to
// everyone as /tmp is: root's dump replaces the name with a file of root's,
// another caller gets no dump; the planted file keeps its content either way.
test('a dump file that another user planted is never written into', () => {
  const top = tempDir();
  fs.chmodSync(top, 0o755);
  const sticky = path.join(top, 'sticky');
  fs.mkdirSync(sticky);
  fs.chmodSync(sticky, 0o1777);
  const logFile = path.join(top, 'log');
  fs.writeFileSync(logFile, workedExample);
  fs.chmodSync(logFile, 0o644);
  const plant = (base) => {
    const at = path.join(sticky, base);
    fs.writeFileSync(at, 'theirs');
    fs.chmodSync(at, 0o666);
    fs.chownSync(at, 65534, 65534);
    // Kept open, so its own content can be read whatever the name holds later.
    const fd = fs.openSync(at, 'r');
    return { at, fd, ino: fs.fstatSync(fd).ino };
  };
  const untouched = (planted) => {
    const buffer = Buffer.alloc(16);
    const n = fs.readSync(planted.fd, buffer, 0, buffer.length, 0);
    return fs.fstatSync(planted.fd).uid === 65534 && buffer.subarray(0, n).toString() === 'theirs';
  };
  const name = printer('P', { log: logFile, chunk: 5 });

  // Another caller (user 1): no dump, the fetch itself goes on.
  const theirs = plant('dump-other.bin');
  const libDir = path.join(top, 'lib');
  const r = runChild(`
    const m = require(${JSON.stringify(fakeAddon)});
    m.setZtbidiDllOutputDir(${JSON.stringify(libDir)});
    (async () => {
      await new m.Log(false).fetchLog('load the library as root');
      process.setgid(1);
      process.setuid(1);
      const [code, entries] = await new m.Log(false).fetchLog(${JSON.stringify(name)}, ${JSON.stringify(theirs.at)});
      console.log(JSON.stringify([process.getuid(), code, entries.length]));
    })();
  `);
  assert.strictEqual(r.status, 0, r.stderr);
  assert.deepStrictEqual(JSON.parse(r.stdout), [1, 0, 1]);
  assert.ok(untouched(theirs), 'the other user\'s file was written into');
  assert.strictEqual(fs.lstatSync(theirs.at).ino, theirs.ino);
  assert.deepStrictEqual(fs.readdirSync(sticky), ['dump-other.bin']);

  // Root: a fresh file of root's takes the name.
  const planted = plant('dump-root.bin');
  return (async () => {
    assert.deepStrictEqual(await new m.Log(false).fetchLog(name, planted.at), [0, [workedEntry]]);
    assert.ok(untouched(planted), 'the planted file was written into');
    const now = fs.lstatSync(planted.at);
    assert.ok(now.isFile());
    assert.notStrictEqual(now.ino, planted.ino);
    assert.strictEqual(now.uid, process.getuid());
    assert.deepStrictEqual(fs.readFileSync(planted.at), workedExample);
    assert.deepStrictEqual(fs.readdirSync(sticky).sort(), ['dump-other.bin', 'dump-root.bin']);
    fs.closeSync(theirs.fd);
    fs.closeSync(planted.fd);
  })();
});

test('parts log: summary, skipped first second, routes and the library text freed', async () => {
  const trace = path.join(tempDir(), 'trace');
  process.env.ZTBIDIFAKE_FREE_TRACE = path.join(tempDir(), 'free');
  const log = new m.Log(false);
  const bytes = Buffer.concat([5, 5, 7, 5, 8].map((t) => record({ clock: t, code: t })));
  const name = printer('R', { log: file(bytes), trace });
  const [code, entries, info] = await log.fetchPartsLog(name, 1234567, 99);
  assert.strictEqual(code, 0);
  assert.deepStrictEqual(entries.map((e) => [e.code, e.index]), [['0x00000007', 0], ['0x00000005', 0], ['0x00000008', 0]]);
  assert.deepStrictEqual(info, { logSize: '1234', digits18Code: '123456789012345678', serialNumber: 'SN0001' });
  assert.deepStrictEqual(Object.keys(info), ['logSize', 'digits18Code', 'serialNumber']);
  await log.fetchPartsLogZtq8(name, 7, 8);
  const calls = readTrace(trace).filter((l) => l.what.startsWith('fetch_parts_log')).map((l) => l.line.split(' ').slice(0, 3).join(' '));
  assert.deepStrictEqual(calls, ['fetch_parts_log since=1234567 size=99', 'fetch_parts_log_ztq8 since=7 size=8']);

  const summaries = [
    ['{"log_size":"55","digits_18_code":"a","serial_number":"b"}', { logSize: '55', digits18Code: 'a', serialNumber: 'b' }],
    ['{"log_size":-3,"digits_18_code":"a","serial_number":"b"}', null],
    ['{"log_size":1.5,"digits_18_code":"a","serial_number":"b"}', null],
    ['not json', null],
  ];
  for (const [text, expected] of summaries) {
    const r = await log.fetchPartsLog(printer('R', { log: file(bytes), summary: file(text) }), 0, 0);
    assert.deepStrictEqual([r[0], r[2]], [0, expected], text);
  }
  // All records in the first second: an empty list, not null.
  const same = Buffer.concat([record({ clock: 3 }), record({ clock: 3 })]);
  assert.deepStrictEqual((await log.fetchPartsLog(printer('R', { log: file(same) }), 0, 0)).slice(0, 2), [0, []]);

  fs.writeFileSync(process.env.ZTBIDIFAKE_FREE_TRACE, '');
  const failed = await log.fetchPartsLog(printer('R', { log: file(bytes), code: 1006 }), 0, 0);
  assert.strictEqual(failed[0], 1006);
  assert.strictEqual(failed[1].length, 3);
  assert.strictEqual(failed[2], null);
  assert.strictEqual(fs.readFileSync(process.env.ZTBIDIFAKE_FREE_TRACE, 'utf8'), 'free null\n');
  await assert.rejects(log.fetchPartsLog(printer('R', { summary: file(Buffer.from([0x7b, 0xff, 0x7d])) }), 0, 0),
    { message: 'Panic in async function' });
  // The text that is not UTF-8 still went back to the library.
  assert.strictEqual(fs.readFileSync(process.env.ZTBIDIFAKE_FREE_TRACE, 'utf8'), 'free null\nfree text\n');
  delete process.env.ZTBIDIFAKE_FREE_TRACE;
});

test('WithSplitLogs: batches within the byte limit, last time and the summary', async () => {
  const log = new m.Log(false);
  const bytes = Buffer.concat([1, 2, 3].map((t) => record({ clock: t, code: t, payload: [t] })));
  const name = printer('B', { log: file(bytes) });
  const [code, batches, last] = await log.fetchLogWithSplitLogs(name, 'client "1"', 0);
  assert.strictEqual(code, 0);
  assert.strictEqual(batches.length, 4);
  assert.strictEqual(batches[0], '{"client_id":"client \\"1\\"","logs":[]}');
  assert.deepStrictEqual(JSON.parse(batches[1]).logs[0],
    { code: '0x00000001', index: 0, kind: 1, level: 'event1', properties: 'AQ==', timestamp: '2000-01-01T00:00:01Z' });
  assert.deepStrictEqual(Object.keys(JSON.parse(batches[1])), ['client_id', 'logs']);
  assert.strictEqual(last, 946684800 + 3);

  const [, whole] = await log.fetchLogWithSplitLogs(name, 'c', 100000);
  assert.strictEqual(whole.length, 1);
  assert.strictEqual((await log.fetchLogWithSplitLogs(name, 'c', whole[0].length))[1].length, 1);
  assert.strictEqual((await log.fetchLogWithSplitLogs(name, 'c', whole[0].length - 1))[1].length, 2);

  // The parts log leaves its first second out; the summary comes along.
  const parts = await log.fetchPartsLogZtq8WithSplitLogs(name, 500, 0, 'c', 100000);
  assert.strictEqual(parts[0], 0);
  assert.deepStrictEqual(JSON.parse(parts[1][0]).logs.map((e) => e.code), ['0x00000002', '0x00000003']);
  assert.strictEqual(parts[2], 946684800 + 3);
  assert.strictEqual(parts[3].logSize, '1234');
  // Chunks but no record: no batch, lastTimestamp is the asked time.
  const empty = await log.fetchPartsLogWithSplitLogs(printer('B', { log: file(Buffer.alloc(5)) }), 4242, 0, 'c', 10);
  assert.deepStrictEqual(empty.slice(0, 3), [0, [], 4242]);
  assert.deepStrictEqual(await log.fetchLogWithSplitLogs(printer('B', { log: file(Buffer.alloc(5)) }), 'c', 10), [0, [], 0]);
  // Nothing at all.
  assert.deepStrictEqual(await log.fetchPartsLogWithSplitLogs(printer('B'), 4242, 0, 'c', 10), [0, [], 0, null]);
});

test('log records reach the callback of instances with debugLog only', async () => {
  const records = [];
  m.setLogCallback((...args) => records.push(args));
  const quiet = new m.Log(false);
  const loud = new m.Log(true);
  await quiet.fetchLog(printer('G'));
  await settle();
  assert.strictEqual(records.length, 0);
  await loud.fetchLog('G');
  const name = printer('G', { log: file(workedExample) });
  await loud.fetchPartsLog(name, 10, 20);
  await recordsReach(records, 3);
  assert.deepStrictEqual(records[0], [null, 0, 'crates/ztbidi-bindings/src/log', 177, 'fetch_log printer_name=G error=0']);
  assert.deepStrictEqual(records[1], [null, 0, 'crates/ztbidi-bindings/src/log', 520,
    'fetch_parts_log json={"digits_18_code":"123456789012345678","log_size":1234,"serial_number":"SN0001"}']);
  assert.deepStrictEqual(records[2], [null, 0, 'crates/ztbidi-bindings/src/log', 531,
    `fetch_parts_log printer_name=${name} specified_time=10 size=20 error=0 parts_log=Some(PartsLog { log_size: "1234", digits_18_code: "123456789012345678", serial_number: "SN0001" })`]);

  const second = [];
  m.setLogCallback((...args) => second.push(args));
  await loud.fetchPartsLogZtq8(printer('G', { code: 9 }), 0, 0);
  await recordsReach(second, 1);
  assert.strictEqual(records.length, 3);
  assert.deepStrictEqual(second.map((r) => r[4]), [
    `fetch_parts_log_ztq8 printer_name=${printer('G', { code: 9 })} specified_time=0 size=0 error=9 parts_log=None`]);
});

test('the log callback and onData do not keep node running; what they throw is uncaught', () => {
  const dir = tempDir();
  const logFile = file(workedExample);
  // The record comes through the log channel, which holds nothing alive: a
  // child that expects one keeps itself alive until it has come (or for 30 s),
  // then holds nothing and must end by itself.
  const child = (callbacks, awaitRecord) => runChild(`
    const m = require(${JSON.stringify(fakeAddon)});
    m.setZtbidiDllOutputDir(${JSON.stringify(dir)});
    let records = 0;
    ${callbacks}
    new m.Log(true, onData).fetchLog(${JSON.stringify(printer('W', { log: logFile }))}).then(async (v) => {
      const until = Date.now() + 30000;
      while (${awaitRecord} && records === 0 && Date.now() < until) await new Promise((r) => setTimeout(r, 5));
      console.log(JSON.stringify(v));
    });
  `);
  // Both callbacks installed and called, then nothing holds the process: it
  // ends by itself (a child still running is killed and has no status).
  const quiet = child(`
    m.setLogCallback((...r) => { ++records; console.log('record', r[4]); });
    const onData = (err, name, chunk) => console.log('chunk', chunk.length);
  `, true);
  assert.strictEqual(quiet.status, 0, quiet.stderr);
  assert.match(quiet.stdout, /^chunk 24$/m);
  assert.match(quiet.stdout, /^record fetch_log printer_name=W/m);
  assert.match(quiet.stdout, /^\[0,null\]$/m);
  for (const [callbacks, awaitRecord] of [
    [`m.setLogCallback(() => { throw new Error('thrown by the host'); }); const onData = null;`, true],
    [`const onData = () => { throw new Error('thrown by the host'); };`, false],
  ]) {
    const r = child(callbacks, awaitRecord);
    assert.notStrictEqual(r.status, 0, callbacks);
    assert.match(r.stderr, /Error: thrown by the host/, callbacks);
  }
});
