// The module loaded in worker threads: calls that outlive their worker,
// callbacks of an ended worker, and two workers calling at once. Each case
// runs in a child process of its own, so that a crash is seen as its status.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { fakeAddon, tempDir, printer, workedExample, runChild } = require('./helpers');

const work = tempDir();
const logFile = path.join(work, 'log');
fs.writeFileSync(logFile, Buffer.concat([workedExample, workedExample]));

// Shared by every child: the module, a bounded wait for a trace line, and
// a worker started from source.
const prelude = `
  const { Worker } = require('node:worker_threads');
  const fs = require('node:fs');
  const addon = ${JSON.stringify(fakeAddon)};
  const m = require(addon);
  m.setZtbidiDllOutputDir(${JSON.stringify(path.join(work, 'lib'))});
  async function traced(file, what, count = 1) {
    const until = Date.now() + 30000;
    for (;;) {
      const text = fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : '';
      if (text.split('\\n').filter((l) => l.startsWith(what + ' ')).length >= count) return;
      if (Date.now() > until) throw new Error('no ' + what + ' in ' + file);
      await new Promise((r) => setTimeout(r, 5));
    }
  }
  function worker(source) {
    return new Worker('const m = require(' + JSON.stringify(addon) + ');' + source, { eval: true });
  }
`;

function child(source) {
  const r = runChild(prelude + source);
  assert.strictEqual(r.status, 0, r.stderr);
  return r.stdout.trim();
}

for (const onData of [false, true]) {
  test(`a worker ended while its Log call is in the library${onData ? ', with onData' : ''}`, () => {
    const dir = tempDir();
    const trace = path.join(dir, 'trace');
    const release = path.join(dir, 'release');
    const name = printer('W', { log: logFile, chunk: 8, hold: release, trace });
    const out = child(`
      (async () => {
        const w = worker(\`
          const log = new m.Log(true${onData ? ', () => {}' : ''});
          log.fetchLog(${JSON.stringify(name)}).then(() => {});
          log.fetchPartsLog(${JSON.stringify(name)}, 0, 0).then(() => {});
        \`);
        await traced(${JSON.stringify(trace)}, 'hold');
        await w.terminate();
        fs.writeFileSync(${JSON.stringify(release)}, '');
        // Both calls of the ended worker run to their end, and a call for
        // the same printer comes after them.
        await traced(${JSON.stringify(trace)}, 'close', 2);
        const [code, entries] = await new m.Log(false).fetchLog(${JSON.stringify(name)});
        const lines = fs.readFileSync(${JSON.stringify(trace)}, 'utf8').split('\\n');
        console.log(code, entries.length, lines.filter((l) => l.startsWith('close ')).length);
      })();
    `);
    assert.strictEqual(out, '0 2 3');
  });
}

test('a log callback set in an ended worker is dropped with it', () => {
  const dir = tempDir();
  const out = child(`
    (async () => {
      const w = worker(\`
        m.setLogCallback(() => {});
        require('node:worker_threads').parentPort.postMessage('set');
      \`);
      await new Promise((r) => w.once('message', r));
      await w.terminate();
      // A debug record with no callback of a living host: nothing to call.
      const name = ${JSON.stringify(printer('C', { log: logFile }))};
      const [code] = await new m.Log(true).fetchLog(name);
      // A callback set afterwards gets the records.
      const records = [];
      m.setLogCallback((...args) => records.push(args));
      await new m.Log(true).fetchLog(name);
      const until = Date.now() + 30000;
      while (records.length === 0 && Date.now() < until) await new Promise((r) => setTimeout(r, 5));
      console.log(code, records.length > 0, records[0] && records[0][2]);
    })();
  `);
  assert.strictEqual(out, '0 true crates/ztbidi-bindings/src/log');
});

test('two workers call at once, each with its own callbacks', () => {
  const out = child(`
    (async () => {
      const run = (label) => new Promise((resolve, reject) => {
        const w = worker(\`
          const { parentPort } = require('node:worker_threads');
          let bytes = 0;
          const log = new m.Log(true, (err, name, chunk) => { bytes += chunk.length; });
          const plain = new m.Log(false);
          const name = (n) => ${JSON.stringify(printer('P', { log: logFile, chunk: 8 }))}.replace('P', '\${label}' + n);
          Promise.all([
            log.fetchLog(name(1)),
            plain.fetchLog(name(2)),
            plain.fetchLogWithSplitLogs(name(3), 'c', 1000),
          ]).then(([a, b, c]) => parentPort.postMessage([a[0], a[1], bytes, b[1].length, c[1].length]));
        \`);
        w.once('message', resolve);
        w.once('error', reject);
      });
      const results = await Promise.all([run('A'), run('B')]);
      console.log(JSON.stringify(results));
    })();
  `);
  assert.deepStrictEqual(JSON.parse(out), [[0, null, 48, 2, 1], [0, null, 48, 2, 1]]);
});

// The addon's worker threads when the system gives fewer than it wants: a
// user of its own with room for `room` more threads (RLIMIT_NPROC counts
// every thread of the user), and six calls at once.
function withThreadRoom(room) {
  const top = tempDir();
  fs.chmodSync(top, 0o755);
  const uid = 40000 + (process.pid % 20000); // a user that runs nothing else
  const libDir = path.join(top, 'lib');
  fs.mkdirSync(libDir);
  fs.chownSync(libDir, uid, uid);
  const r = runChild(`
    const fs = require('node:fs');
    const { execFileSync } = require('node:child_process');
    const m = require(${JSON.stringify(fakeAddon)});
    m.setZtbidiDllOutputDir(${JSON.stringify(libDir)});
    process.setgid(${uid});
    process.setuid(${uid});
    const threads = () => Number(/^Threads:\\s+(\\d+)/m.exec(fs.readFileSync('/proc/self/status', 'utf8'))[1]);
    execFileSync('prlimit', ['--pid', String(process.pid), '--nproc=' + (threads() + ${room})]);
    const log = new m.Log(false);
    Promise.all([1, 2, 3, 4, 5, 6].map((n) => log.fetchLog('T' + n).then((v) => v, (e) => e.message)))
      .then((results) => console.log(JSON.stringify(results)));
  `);
  assert.strictEqual(r.status, 0, r.stderr);
  return { results: JSON.parse(r.stdout), stderr: r.stderr };
}

test('threads that cannot start: the calls run on those that did', () => {
  const { results } = withThreadRoom(2);
  assert.deepStrictEqual(results, Array(6).fill([0, null]));
});

test('no thread at all: every call is rejected and the process goes on', () => {
  const { results, stderr } = withThreadRoom(0);
  assert.deepStrictEqual(results, Array(6).fill('Panic in async function'));
  assert.match(stderr, /no worker thread could be started/);
});
