// A real printer for the addon's node tests: the printer simulator (tools/ztsim)
// on a loopback address of its own, behind a print queue of a private cupsd
// (tools/cupsharness) whose device is socket://<address>.
//
//   const p = await startPrinter({ model: 'Vantrel ZTQ510', state: { statusSeed: 7 } });
//   await new m.Log(false).fetchLog(p.name);
//   p.requests();  // [{ port: 'job', job: 0, command: 5, payload: '…hex' }, …]
//   await p.stop();
//
// `state` is the simulator's state file (its keys: tools/ztsim/StateFile.cpp):
// status seed, log packets, parts log, EEPROM blocks, firmware versions,
// replies by command and so on. One cupsd serves every printer of this
// process; CUPS_SERVER is set in process.env for the addon loaded here, and
// `p.env` carries it for child processes (loader scenarios run one per child).
'use strict';
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { spawn, spawnSync, execFile } = require('node:child_process');
const { promisify } = require('node:util');

const harness = process.env.CUPS_HARNESS || path.resolve(__dirname, '../../../tools/cupsharness/cups-harness.sh');
const program = process.env.ZTSIM_PROGRAM;

// Queue make-and-model -> what the simulated printer reports of itself.
const models = {
  'Vantrel ZTQ-2': { modelCode: 1, mdl: 'ZTQ-2xx' },
  'Vantrel ZTQ lux': { modelCode: 2, mdl: 'ZTQ lux' },
  'Vantrel ZTQ-8': { modelCode: 3, mdl: 'ZTQ880' },
  'Vantrel ZTQ-8 Added Shades QMTV': { modelCode: 4, mdl: 'ZTQ880 QMTV' },
  'Vantrel ZTQ-8 Jet Node': { modelCode: 5, mdl: 'ZTQ8JETNODE' },
  'Vantrel ZTQ-8m': { modelCode: 6, mdl: 'ZTQ880PLD' },
  'Vantrel ZTQ-8m Added Shades QMTV': { modelCode: 7, mdl: 'ZTQ880WHD' },
  'Vantrel ZTQ510': { modelCode: 8, mdl: 'ZTQ510' },
};

let counter = 100;
let cups = null;
const running = new Set();
const workDirs = new Set();

// Made from the process id, so parallel test processes never meet on a port.
function loopbackAddress(n) {
  const pid = process.pid;
  return `127.${20 + (pid % 200)}.${1 + (Math.floor(pid / 200) % 250)}.${n}`;
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// The print system's programs run without the sanitizer runtime that the
// test build preloads into node; a loaded machine may take its time.
const plainEnv = Object.fromEntries(Object.entries(process.env).filter(([k]) => !/^(LD_PRELOAD|ASAN_|UBSAN_)/.test(k)));
const harnessRun = (args) => promisify(execFile)('bash', [harness, ...args], { env: plainEnv, timeout: 180000 });

async function startCups() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ztbidi-cups-'));
  fs.chmodSync(dir, 0o755);
  let lastError;
  for (let attempt = 0; attempt < 3; ++attempt) {
    const port = await freePort();
    try {
      await harnessRun(['start', dir, String(port)]);
    } catch (e) {
      lastError = e;
      if (e.killed) break;
      continue;  // the port was taken meanwhile
    }
    const stop = `bash ${JSON.stringify(harness)} stop ${JSON.stringify(dir)}; rm -rf ${JSON.stringify(dir)}`;
    process.on('exit', () => spawnSync('sh', ['-c', stop], { env: plainEnv, timeout: 15000 }));
    // Also when this process dies without its exit handlers (a crash, a kill).
    spawn('sh', ['-c', `while kill -0 ${process.pid} 2>/dev/null; do sleep 1; done; ${stop}`],
      { env: plainEnv, detached: true, stdio: 'ignore' }).unref();
    process.env.CUPS_SERVER = `127.0.0.1:${port}`;
    return { dir, server: process.env.CUPS_SERVER };
  }
  fs.rmSync(dir, { recursive: true, force: true });
  throw new Error(`private cupsd did not start: ${lastError && (lastError.stderr || lastError.message)}`);
}

// Starts the simulator and waits for its ready line.
function startSimulator(args) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    let err = '';
    child.stderr.on('data', (d) => { err += d; });
    child.stdout.on('data', (d) => {
      out += d;
      if (out.includes('ztsim ready')) {
        // A printer left running does not keep this process alive.
        child.unref();
        child.stdout.unref();
        child.stderr.unref();
        resolve(child);
      }
    });
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`ztsim exited (${code}): ${err}`)));
  });
}

async function startPrinter({ model = 'Vantrel ZTQ510', state = {}, name } = {}) {
  if (!program) throw new Error('ZTSIM_PROGRAM is not set');
  cups = cups || startCups();
  const { dir, server } = await cups;
  const n = counter++;
  if (n > 254) throw new Error('out of loopback addresses');
  const address = loopbackAddress(n);
  const queue = name || `ZT_${process.pid}_${n}`;
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'ztbidi-sim-'));
  workDirs.add(work);
  const stateFile = path.join(work, 'state.json');
  const logFile = path.join(work, 'requests.jsonl');
  const known = models[model];
  const seeded = known ? { modelCode: known.modelCode, deviceId: `MFG:Vantrel;CMD:ZT;MDL:${known.mdl};CLS:PRINTER;` } : {};
  fs.writeFileSync(stateFile, JSON.stringify({ ...seeded, ...state }));

  const child = await startSimulator(['--address', address, '--state', stateFile, '--log', logFile, '--seconds', '900']);
  running.add(child);
  await harnessRun(['add', dir, queue, model, `socket://${address}`]);

  return {
    name: queue,
    address,
    env: { ...process.env, CUPS_SERVER: server },
    // What the printer received so far, one entry per request command.
    requests() {
      if (!fs.existsSync(logFile)) return [];
      return fs.readFileSync(logFile, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
    },
    async stop() {
      if (running.delete(child) && child.exitCode === null && child.signalCode === null) {
        const exited = new Promise((resolve) => child.once('exit', resolve));
        child.ref();
        child.kill('SIGTERM');
        await exited;
      }
      fs.rmSync(work, { recursive: true, force: true });
      workDirs.delete(work);
    },
  };
}

process.on('exit', () => {
  for (const child of running) child.kill('SIGKILL');
  for (const dir of workDirs) fs.rmSync(dir, { recursive: true, force: true });
});

module.exports = { startPrinter, models };
