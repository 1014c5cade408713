// Shared pieces of the addon's node tests.
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { recordsReach, recordsBefore, settle } = require('../common/records');

// The addon carrying the stand-in library (tools/ztbidifake).
const fakeAddon = process.env.ZTBIDI_BINDINGS_FAKE;
const productAddon = process.env.ZTBIDI_BINDINGS;

// Folders made by a test file go when its process ends.
const madeDirs = [];
process.on('exit', () => madeDirs.forEach((d) => fs.rmSync(d, { recursive: true, force: true })));

function tempDir() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ztbidi-node-'));
  madeDirs.push(dir);
  return dir;
}

// A printer name that scripts the stand-in library.
function printer(label, script = {}) {
  return [label, ...Object.entries(script).map(([k, v]) => `${k}=${v}`)].join(';');
}

// One printer-log record: marker, 12-byte header, payload.
function record({ clock, added = 0, kind = 1, level = 4, code = 0, payload = [] }, marker = true) {
  const head = Buffer.alloc(12);
  head.writeUInt32BE(clock >>> 0, 0);
  head[4] = (added >> 3) & 0x1f;
  head[5] = ((added & 7) << 5) | ((payload.length >> 8) & 0x1f);
  head[6] = payload.length & 0xff;
  head[7] = (kind << 3) | level;
  head.writeUInt32BE(code >>> 0, 8);
  return Buffer.concat([marker ? Buffer.from('EdGe') : Buffer.alloc(0), head, Buffer.from(payload)]);
}

// The worked example: clock 305,419,896, added value 45, kind 4, level 1.
const workedExample = Buffer.from([
  0x45, 0x64, 0x47, 0x65, 0x12, 0x34, 0x56, 0x78, 0x25, 0xa0, 0x08, 0x21,
  0x00, 0x00, 0x00, 0x91, 1, 2, 3, 4, 5, 6, 7, 8,
]);

// Runs `source` in a fresh node process (the library loads once per
// process); returns its status, output and error output.
function runChild(source, args = []) {
  const r = spawnSync(process.execPath, [...args, '-e', source], {
    env: process.env,
    encoding: 'utf8',
    timeout: 60000,
  });
  return { status: r.status, stdout: r.stdout, stderr: r.stderr };
}

function readTrace(file) {
  if (!fs.existsSync(file)) return [];
  return fs.readFileSync(file, 'utf8').trim().split('\n').filter(Boolean).map((line) => {
    const parts = line.split(' ');
    return { what: parts[0], label: parts[parts.length - 2], time: Number(parts[parts.length - 1]), line };
  });
}

module.exports = { fakeAddon, productAddon, tempDir, printer, record, workedExample, runChild, readTrace, recordsReach,
  recordsBefore, settle };
