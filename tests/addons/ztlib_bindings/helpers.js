// Shared pieces of the driver addon's node tests.
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { recordsReach, settle } = require('../common/records');

const addon = process.env.ZTLIB_BINDINGS;
const carried = fs.readFileSync(process.env.ZTLIB_LIBRARY);

// Folders the print system's filters (user lp) can walk through.
// They go when the test file's process ends.
const madeDirs = [];
process.on('exit', () => madeDirs.forEach((d) => fs.rmSync(d, { recursive: true, force: true })));

function tempDir() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'ztlib-node-'));
  fs.chmodSync(dir, 0o755);
  madeDirs.push(dir);
  return dir;
}

function record(code, payload) {
  const head = Buffer.alloc(8);
  head.write('##', 0, 'latin1');
  head.writeUInt16BE(code, 2);
  head.writeUInt32BE(payload.length, 4);
  const pad = Buffer.alloc((4 - (payload.length % 4)) % 4);
  return Buffer.concat([head, payload, pad]);
}

// A small print file: zero run, job start, header records with the job
// name, job end, zero padding to a whole block. Returns the bytes and the end of the job name.
function printFile(jobName = 'Job') {
  const head = Buffer.concat([
    Buffer.alloc(2432),
    Buffer.from([0x1b, 0x7c, 0x31, 0x30, 0x40, 0x0c, 0x50, 0x00]),
    Buffer.alloc(24),
    record(0x05, Buffer.from([0, 1, 0, 0, 0, 0, 0, 0])),
    record(0x22, Buffer.from(jobName + '\0')),
  ]);
  const tail = Buffer.concat([
    record(0x08, Buffer.from([1, 0, 0, 0, 0, 0, 0, 0])),
    Buffer.from([0x1b, 0x7c, 0x31, 0x30, 0x24, 0, 0, 0]),
  ]);
  // Closing padding up to a whole block, as the driver writes it.
  const size = head.length + tail.length;
  const padded = Buffer.concat([head, tail, Buffer.alloc(10240 - (size % 10240))]);
  return { bytes: padded, insertAt: head.length };
}

// Runs `body` (an async function body, `m` the module) in a fresh node
// process: the library is written and opened once per process.
function scenario(body, cwd) {
  const r = spawnSync(process.execPath, ['-e', `
    const m = require(${JSON.stringify(addon)});
    const out = (p) => p.then((v) => ({ ok: v }), (e) => ({ message: e.message, code: e.code }));
    (async () => { ${body} })().then((v) => console.log(JSON.stringify(v)));
  `], { env: process.env, encoding: 'utf8', timeout: 60000, cwd });
  if (r.status !== 0) throw new Error(`child failed: ${r.status}\n${r.stderr}`);
  return { result: JSON.parse(r.stdout), stderr: r.stderr };
}

module.exports = { addon, carried, tempDir, printFile, scenario, recordsReach, settle };
