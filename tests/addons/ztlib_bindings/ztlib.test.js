'use strict';
// ZtLib against the real driver library and a private cupsd on loopback.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { addon, tempDir, printFile, recordsReach, settle } = require('./helpers');

const harness = process.env.CUPS_HARNESS;
const cups = tempDir();
const base = path.join(cups, 'files');
let server;
let m;
const records = [];

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
    s.on('error', reject);
  });
}

async function jobsDone() {
  for (let i = 0; i < 300; ++i) {
    const left = execFileSync('lpstat', ['-h', server, '-o'], { encoding: 'utf8' });
    if (!left.trim()) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error('jobs still pending');
}

const ZT510 = 0x40000400;
const ZT260 = 0x40000080;
const ZT510_FILE = 0x80000400 | 0;

test.before(async () => {
  // A port free a moment ago may be taken meanwhile: then another.
  for (let attempt = 1; !server; ++attempt) {
    const port = await freePort();
    try {
      execFileSync(harness, ['start', cups, String(port)]);
      server = `127.0.0.1:${port}`;
    } catch (e) {
      if (attempt === 3) throw e;
    }
  }
  process.env.CUPS_SERVER = server;
  const out = path.join(cups, 'out');
  execFileSync(harness, ['add', cups, 'E510', 'Vantrel ZTQ510', `file://${out}/e510`, 'ZT510 Out']);
  execFileSync(harness, ['add', cups, 'E510_FileOutput', 'Vantrel ZTQ510', 'file:///dev/null', 'ZT510 File']);
  execFileSync(harness, ['add', cups, 'E260', 'Vantrel ZTQ260', `file://${out}/e260`, 'ZT260 Out']);
  fs.mkdirSync(path.join(base, 'sub'), { recursive: true });
  m = require(addon);
  m.setZtlibOutputDir(path.join(cups, 'lib'));
  m.setLogCallback((err, level, file, line, message) => records.push({ level, message }));
});

test.after(() => {
  execFileSync(harness, ['stop', cups]);
});

test('arguments are checked before any work starts', () => {
  const z = new m.ZtLib(base, false);
  const cases = [
    [() => m.setZtlibOutputDir(1), 'StringExpected'],
    [() => m.setZtlibOverwriteDll('yes'), 'BooleanExpected'],
    [() => new m.ZtLib(1, false), 'StringExpected'],
    [() => new m.ZtLib('', 'no'), 'BooleanExpected'],
    [() => z.enumPrinters('1'), 'NumberExpected'],
    [() => z.sendPrintData(1, 'a'), 'StringExpected'],
    [() => z.sendPrintData('a'), 'StringExpected'],
    [() => m.ZtLib.prototype.enumPrinters.call({}), 'InvalidArg'],
    [() => z.sendPrintData.call(new (class {})(), 'a', 'b'), 'InvalidArg'],
  ];
  for (const [call, code] of cases) assert.throws(call, (e) => e.code === code, call.toString());
  assert.deepStrictEqual(Object.keys(m), ['setZtlibOutputDir', 'setZtlibOverwriteDll', 'ZtLib', 'LogLevel', 'setLogCallback']);
});

test('enumPrinters selects queues by mask', async () => {
  const z = new m.ZtLib('', false);
  const entry = (printerType, printerName) => ({ printerType, printerName });
  // [mask, listed]
  const cases = [
    [undefined, [entry(ZT510, 'ZT510 Out')]],
    [null, [entry(ZT510, 'ZT510 Out')]],
    [0, []],
    [0x40000080, [entry(ZT260, 'ZT260 Out')]],
    [-1, [entry(ZT510, 'ZT510 Out'), entry(ZT510_FILE, 'ZT510 File'), entry(ZT260, 'ZT260 Out')]],
    [0x80000400 | 0, [entry(ZT510_FILE, 'ZT510 File')]],
  ];
  for (const [mask, listed] of cases) {
    const got = await (mask === undefined ? z.enumPrinters() : z.enumPrinters(mask));
    got[1].sort((a, b) => a.printerName.localeCompare(b.printerName));
    listed.sort((a, b) => a.printerName.localeCompare(b.printerName));
    assert.deepStrictEqual(got, [0, listed], String(mask));
  }
});

test('enumPrinters sends its debug records only when asked', async () => {
  records.length = 0;
  await new m.ZtLib('', false).enumPrinters();
  await settle();
  assert.deepStrictEqual(records, []);
  await new m.ZtLib('', true).enumPrinters(0x40000400);
  await recordsReach(records, 2);
  assert.deepStrictEqual(records, [
    { level: 0, message: `enum_printers printer_type=${ZT510} printer_name=ZT510 Out` },
    { level: 0, message: `enum_printers error=0 printers=[Printer { printer_type: ${ZT510}, printer_name: "ZT510 Out" }]` },
  ]);
});

test('sendPrintData sends the file with its name inserted after the job name', async () => {
  const { bytes, insertAt } = printFile('Job');
  fs.writeFileSync(path.join(base, 'My Job.xvq5'), bytes);
  records.length = 0;
  assert.strictEqual(await new m.ZtLib(base + '/', true).sendPrintData('ZT510 Out', 'My Job.xvq5'), 0);
  await jobsDone();
  const got = fs.readFileSync(path.join(cups, 'out', 'e510'));
  assert.strictEqual(got.length, bytes.length);
  assert.ok(got.subarray(0, insertAt).equals(bytes.subarray(0, insertAt)));
  assert.strictEqual(got.subarray(insertAt, insertAt + 2).toString('latin1'), '##');
  assert.ok(got.subarray(insertAt, insertAt + 64).includes('My Job.xvq5'));
  await recordsReach(records, 1);
  assert.deepStrictEqual(records, [{
    level: 0,
    message: `send_print_data printer_name=ZT510 Out target_path=${base}/My Job.xvq5 error=0`,
  }]);
});

test('sendPrintData refuses what is not a regular file inside its base folder', async () => {
  fs.writeFileSync(path.join(cups, 'outside.xvq5'), printFile().bytes);
  fs.symlinkSync(path.join(cups, 'outside.xvq5'), path.join(base, 'link-out.xvq5'));
  fs.symlinkSync('../../outside.xvq5', path.join(base, 'sub', 'rel-out.xvq5'));
  // [base folder, file name, target in the record]
  const cases = [
    [base, 'missing.xvq5', `${base}/missing.xvq5`],
    [base, 'sub', `${base}/sub`],
    [base, '../outside.xvq5', `${base}/../outside.xvq5`],
    [base, 'sub/../../outside.xvq5', `${base}/sub/../../outside.xvq5`],
    [base, 'link-out.xvq5', `${base}/link-out.xvq5`],
    [base, 'sub/rel-out.xvq5', `${base}/sub/rel-out.xvq5`],
    [base, 'x\0y', `${base}/x\0y`],
    ['', 'missing.xvq5', 'missing.xvq5'],
  ];
  for (const [dir, name, target] of cases) {
    records.length = 0;
    assert.strictEqual(await new m.ZtLib(dir, false).sendPrintData('ZT510 Out', name), -1, name);
    await recordsReach(records, 1);
    assert.deepStrictEqual(records, [{ level: 3, message: `Error checking targetPath: ${target}` }], name);
  }
});

test('sendPrintData: absolute names, names staying inside, library codes and failures', async () => {
  fs.writeFileSync(path.join(base, 'inside.xvq5'), printFile().bytes);
  fs.symlinkSync('../inside.xvq5', path.join(base, 'sub', 'link-in.xvq5'));
  const z = new m.ZtLib(base, false);
  records.length = 0;
  // [printer, file name, code]
  const cases = [
    ['ZT260 Out', path.join(cups, 'outside.xvq5'), 0],
    ['ZT260 Out', 'sub/../inside.xvq5', 0],
    ['ZT260 Out', 'sub/link-in.xvq5', 0],
    ['no such queue', 'inside.xvq5', -1],
    ['ZT510 File', 'inside.xvq5', -99],
  ];
  for (const [printer, name, code] of cases) assert.strictEqual(await z.sendPrintData(printer, name), code, name);
  await jobsDone();
  await assert.rejects(z.sendPrintData('ZT510\0Out', 'inside.xvq5'), { message: 'Panic in async function', code: 'GenericFailure' });
  await settle();
  assert.deepStrictEqual(records, []);
});
