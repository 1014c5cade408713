'use strict';
// Each scenario runs in its own node process: the library is written and
// opened once per process.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { fakeAddon, tempDir, runChild } = require('./helpers');

const fakeLibrary = fs.readFileSync(process.env.ZTBIDIFAKE_LIBRARY);

// Runs `body` (an async function body with `m` the module) in a child and
// returns what it printed as JSON.
function scenario(body) {
  const r = runChild(`
    const m = require(${JSON.stringify(fakeAddon)});
    const out = (p) => p.then((v) => ({ ok: v }), (e) => ({ message: e.message, code: e.code }));
    (async () => { ${body} })().then((v) => console.log(JSON.stringify(v)));
  `);
  assert.strictEqual(r.status, 0, r.stderr);
  return { result: JSON.parse(r.stdout), stderr: r.stderr };
}

test('a printer call before the folder is set fails, and so does every later one', () => {
  const { result, stderr } = scenario(`
    const log = new m.Log(false);
    const first = await out(log.fetchLog('a'));
    const again = await out(log.fetchLog('a'));
    const other = await out(log.fetchLog('b'));
    return { first, again, other };
  `);
  assert.deepStrictEqual(result.first, { message: 'Panic in async function', code: 'GenericFailure' });
  assert.match(stderr, /libztbidi\.dylib output dir has not been set\./);
  const poisoned = { message: 'Once instance has previously been poisoned', code: 'GenericFailure' };
  // The printer whose call failed is not left locked: it sees the same as any other.
  assert.deepStrictEqual(result.again, poisoned);
  assert.deepStrictEqual(result.other, poisoned);
});

test('the empty folder counts as not set', () => {
  const { result, stderr } = scenario(`
    m.setZtbidiDllOutputDir('');
    return out(new m.Log(false).fetchLog('a'));
  `);
  assert.strictEqual(result.message, 'Panic in async function');
  assert.match(stderr, /output dir has not been set/);
});

test('the last folder set before the first call is used; missing parents are made', () => {
  const dir = tempDir();
  const first = path.join(dir, 'first');
  const second = path.join(dir, 'x', 'y', 'z');
  const { result } = scenario(`
    m.setZtbidiDllOutputDir(${JSON.stringify(first)});
    m.setZtbidiDllOutputDir(${JSON.stringify(second)});
    return out(new m.Log(false).fetchLog('a'));
  `);
  assert.deepStrictEqual(result, { ok: [0, null] });
  assert.ok(!fs.existsSync(first));
  assert.deepStrictEqual(fs.readFileSync(path.join(second, 'libztbidi.dylib')), fakeLibrary);
  assert.strictEqual(fs.statSync(path.join(second, 'libztbidi.dylib')).mode & 0o777, 0o644);
});

test('a relative folder is taken from the working directory', () => {
  const dir = tempDir();
  const r = runChild(`
    process.chdir(${JSON.stringify(dir)});
    const m = require(${JSON.stringify(fakeAddon)});
    m.setZtbidiDllOutputDir('rel/lib');
    new m.Log(false).fetchLog('a').then((v) => console.log(JSON.stringify(v)));
  `);
  assert.strictEqual(r.stdout.trim(), '[0,null]', r.stderr);
  assert.ok(fs.existsSync(path.join(dir, 'rel/lib/libztbidi.dylib')));
});

test('with and without the overwrite flag the file ends with the carried bytes', () => {
  for (const overwrite of [false, true]) {
    const dir = tempDir();
    const file = path.join(dir, 'libztbidi.dylib');
    fs.writeFileSync(file, Buffer.alloc(fakeLibrary.length + 4096, 0x55));
    const { result } = scenario(`
      m.setZtbidiOverwriteDll(${overwrite});
      m.setZtbidiDllOutputDir(${JSON.stringify(dir)});
      return out(new m.Log(false).fetchLog('a'));
    `);
    assert.deepStrictEqual(result, { ok: [0, null] });
    assert.deepStrictEqual(fs.readFileSync(file), fakeLibrary);
  }
  // A second process with the same folder writes the file again.
  const dir = tempDir();
  for (let i = 0; i < 2; ++i) {
    const { result } = scenario(`
      m.setZtbidiDllOutputDir(${JSON.stringify(dir)});
      return out(new m.Log(false).fetchLog('a'));
    `);
    assert.deepStrictEqual(result, { ok: [0, null] });
    fs.writeFileSync(path.join(dir, 'libztbidi.dylib'), 'clobbered');
  }
});

test('a folder that others can write into is refused', () => {
  const dir = tempDir();
  const open = path.join(dir, 'open');
  fs.mkdirSync(open);
  fs.chmodSync(open, 0o777);
  const { result, stderr } = scenario(`
    m.setZtbidiDllOutputDir(${JSON.stringify(open)});
    return out(new m.Log(false).fetchLog('a'));
  `);
  assert.strictEqual(result.message, 'Panic in async function');
  assert.match(stderr, /writable by others/);
  assert.ok(!fs.existsSync(path.join(open, 'libztbidi.dylib')));
});

test('a name missing in the library fails only the calls that use it', () => {
  const dir = tempDir();
  const { result, stderr } = scenario(`
    m.setZtbidiDllOutputDir(${JSON.stringify(dir)});
    const log = new m.Log(false);
    const ctrl = await out(log.fetchPartsLogViaNetworkControlPort('p', 0, 0));
    // The printer's lock was released after the failure.
    const after = await out(log.fetchPartsLog('p', 0, 0));
    const ztq8 = await out(log.fetchPartsLogZtq8('p', 0, 0));
    return { ctrl, after, ztq8 };
  `);
  assert.deepStrictEqual(result.ctrl, { message: 'Panic in async function', code: 'GenericFailure' });
  assert.match(stderr, /Expected function, got error\./);
  assert.strictEqual(result.after.ok[0], 0);
  assert.strictEqual(result.ztq8.ok[0], 0);
});

// The load holds no lock that setting the folder needs: the folder is read
// when the load starts, and a load that takes long (here: the library's own
// initialiser waits for the test) keeps nobody else waiting.
test('setting the folder does not wait for a load that is running', () => {
  const dir = tempDir();
  const gate = path.join(dir, 'gate');
  const r = runChild(`
    const fs = require('node:fs');
    process.env.ZT_SLOW_LOAD_GATE = ${JSON.stringify(gate)};
    const m = require(${JSON.stringify(process.env.ZTBIDI_BINDINGS_SLOW_LOAD)});
    m.setZtbidiDllOutputDir(${JSON.stringify(path.join(dir, 'first'))});
    const call = new m.Log(false).fetchLog('a').then((v) => v, (e) => e.message);
    (async () => {
      const until = Date.now() + 30000;
      while (!fs.existsSync(${JSON.stringify(gate + '.entered')}) && Date.now() < until) {
        await new Promise((r) => setTimeout(r, 5));
      }
      m.setZtbidiDllOutputDir(${JSON.stringify(path.join(dir, 'second'))});
      fs.writeFileSync(${JSON.stringify(gate)}, '');
      console.log(JSON.stringify(await call));
    })();
  `);
  assert.strictEqual(r.status, 0, r.stderr);
  assert.ok(fs.existsSync(`${gate}.entered`), 'the load never started');
  assert.ok(!fs.existsSync(`${gate}.timedout`), 'setting the folder waited for the load');
  // The library has none of the names: the call itself fails.
  assert.strictEqual(JSON.parse(r.stdout), 'Panic in async function');
  assert.ok(fs.existsSync(path.join(dir, 'first', 'libztbidi.dylib')));
  assert.ok(!fs.existsSync(path.join(dir, 'second')));
});
