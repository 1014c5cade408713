'use strict';
// The carried library's first load, one node process per scenario.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { carried, tempDir, scenario } = require('./helpers');

const panic = { message: 'Panic in async function', code: 'GenericFailure' };
const poisoned = { message: 'Once instance has previously been poisoned', code: 'GenericFailure' };

test('a first load without a folder fails for good; sending a missing file still answers -1', () => {
  for (const setup of ['', "m.setZtlibOutputDir('');"]) {
    const dir = tempDir();
    const { result, stderr } = scenario(`
      ${setup}
      const z = new m.ZtLib(${JSON.stringify(dir)}, false);
      const first = await out(z.enumPrinters());
      m.setZtlibOutputDir(${JSON.stringify(dir)});
      const again = await out(z.enumPrinters());
      const missing = await out(z.sendPrintData('q', 'missing.xvq5'));
      return { first, again, missing };
    `);
    assert.deepStrictEqual(result, { first: panic, again: poisoned, missing: { ok: -1 } }, setup);
    assert.match(stderr, /libztlib\.dylib output dir has not been set\./);
    assert.ok(!fs.existsSync(path.join(dir, 'libztlib.dylib')));
  }
});

test('the carried library is written under its host name, with and without overwriting', () => {
  // [setup, file present before]
  const cases = [['', false], ['', true], ['m.setZtlibOverwriteDll(true);', true], ['m.setZtlibOverwriteDll(false);', true]];
  for (const [setup, present] of cases) {
    const root = tempDir();
    const dir = path.join(root, 'a', 'b');
    if (present) {
      fs.mkdirSync(dir, { recursive: true });
      fs.writeFileSync(path.join(dir, 'libztlib.dylib'), Buffer.alloc(carried.length + 4096, 0x55));
    }
    const { result } = scenario(`
      ${setup}
      m.setZtlibOutputDir(${JSON.stringify(dir)});
      // No print server answers here: the list is empty.
      process.env.CUPS_SERVER = '127.0.0.1:1';
      const z = new m.ZtLib('', false);
      const r = await Promise.all([out(z.enumPrinters()), out(z.enumPrinters(0))]);
      m.setZtlibOutputDir(${JSON.stringify(path.join(root, 'later'))});
      r.push(await out(z.enumPrinters(0)));
      return r;
    `);
    assert.deepStrictEqual(result, [{ ok: [0, []] }, { ok: [0, []] }, { ok: [0, []] }], setup);
    const written = fs.readFileSync(path.join(dir, 'libztlib.dylib'));
    assert.ok(written.equals(carried), setup);
    assert.strictEqual(written.subarray(0, 4).toString('latin1'), '\x7fELF');
    assert.ok(!fs.existsSync(path.join(root, 'later')));
  }
});

test('a library file that cannot be written fails the load', () => {
  // A folder where the file should be: the writer cannot put it there.
  const dir = tempDir();
  fs.mkdirSync(path.join(dir, 'libztlib.dylib', 'x'), { recursive: true });
  const { result } = scenario(`
    m.setZtlibOutputDir(${JSON.stringify(dir)});
    const z = new m.ZtLib('', false);
    return [await out(z.enumPrinters()), await out(z.enumPrinters())];
  `);
  assert.deepStrictEqual(result, [panic, poisoned]);
});

test('calls share a bounded set of threads: forty calls that wait start sixteen', () => {
  const dir = tempDir();
  const { result } = scenario(`
    m.setZtlibOutputDir(${JSON.stringify(dir)});
    // A print server that takes connections and never answers: every call
    // waits in it until the connections go.
    const fs = require('node:fs');
    const net = require('node:net');
    const sockets = new Set();
    const server = net.createServer((s) => { sockets.add(s); s.on('error', () => {}); });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    process.env.CUPS_SERVER = '127.0.0.1:' + server.address().port;
    const threads = () => Number(/^Threads:\\s+(\\d+)/m.exec(fs.readFileSync('/proc/self/status', 'utf8'))[1]);
    const before = threads();
    const z = new m.ZtLib('', false);
    const calls = Array.from({ length: 40 }, () => out(z.enumPrinters()));
    const until = Date.now() + 30000;
    while (sockets.size < 16 && Date.now() < until) await new Promise((r) => setTimeout(r, 10));
    const waiting = sockets.size;
    const started = threads() - before;
    // Every call still ends: the server goes, and so do the connections.
    server.close();
    for (const s of sockets) s.destroy();
    const results = await Promise.all(calls);
    return { waiting, started, results: results.filter((r) => r.ok && r.ok[0] === 0).length };
  `);
  assert.ok(result.waiting >= 16, JSON.stringify(result));
  assert.deepStrictEqual([result.started, result.results], [16, 40]);
});
