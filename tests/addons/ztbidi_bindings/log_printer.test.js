'use strict';
// The Log class with the real library, reading a simulated printer through
// a print queue of a private cupsd.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { productAddon, tempDir, record, workedExample } = require('./helpers');
const { startPrinter } = require('./simprinter');

const m = require(productAddon);
m.setZtbidiDllOutputDir(path.join(tempDir(), 'lib'));

const workedEntry = {
  timestamp: '2009-09-04T22:52:21Z', index: 0, kind: 4, level: 'fatal_error', code: '0x00000091',
  properties: 'AQIDBAUGBwg=',
};
const hex = (b) => Buffer.from(b).toString('hex');

test('fetchLog reads the log packets of the printer into entries and the dump file', async (t) => {
  // Noise before the first marker, a record split over two packets.
  const bytes = Buffer.concat([Buffer.from('noise'), workedExample]);
  const p = await startPrinter({ state: { logPackets: [hex(bytes.subarray(0, 11)), hex(bytes.subarray(11))] } });
  t.after(() => p.stop());
  const dump = path.join(tempDir(), 'dump', 'log.bin');
  assert.deepStrictEqual(await new m.Log(false).fetchLog(p.name, dump), [0, [workedEntry]]);
  assert.deepStrictEqual(fs.readFileSync(dump), bytes);
  assert.deepStrictEqual(p.requests().filter((r) => r.port === 'job').map((r) => [r.job, r.command]), [[0, 35]]);
  // A name that no print queue carries.
  assert.deepStrictEqual(await new m.Log(false).fetchLog(`No queue ${process.pid}`), [1001, null]);

  // The last packet never comes: what arrived is kept, the code tells the log is not whole.
  const cut = await startPrinter({ state: { logPackets: [{ sequence: 0, data: hex(workedExample) }] } });
  t.after(() => cut.stop());
  assert.deepStrictEqual(await new m.Log(false).fetchLog(cut.name), [1006, [workedEntry]]);
});

test('the three parts-log routes: entries after the first second, the summary and what was asked', async (t) => {
  const bytes = Buffer.concat([5, 5, 7, 5, 8].map((clock) => record({ clock, code: clock })));
  const routes = [
    // method, reply the printer must give, port and request command it arrives with
    ['fetchPartsLog', 97, 'job', 151],
    ['fetchPartsLogZtq8', 112, 'job', 151],
    ['fetchPartsLogViaNetworkControlPort', 97, 'control', 11],
  ];
  for (const [method, replyId, port, command] of routes) {
    const p = await startPrinter({
      state: { partsLog: hex(bytes), partsLogReplyId: replyId, partsLogDigits18: '510000000000000077', partsLogSerial: 'ZT0009' },
    });
    t.after(() => p.stop());
    const log = new m.Log(false);
    assert.strictEqual(typeof log[method], 'function', method);
    const [code, entries, info] = await log[method](p.name, 946684800 + 0x01020304, 4096);
    assert.strictEqual(code, 0, method);
    assert.deepStrictEqual(entries.map((e) => e.code), ['0x00000007', '0x00000005', '0x00000008'], method);
    assert.deepStrictEqual(info,
      { logSize: String(bytes.length), digits18Code: '510000000000000077', serialNumber: 'ZT0009' }, method);
    const asked = p.requests().filter((r) => r.port === port);
    assert.deepStrictEqual(asked.map((r) => [r.command, r.payload]), [[command, '0102030400001000']], method);
  }
});

test('a parts log the printer refuses gives its code and no summary', async (t) => {
  const p = await startPrinter({ state: { partsLogCode: 2 } });
  t.after(() => p.stop());
  const [code, entries, info] = await new m.Log(false).fetchPartsLog(p.name, 0, 100);
  assert.notStrictEqual(code, 0);
  assert.deepStrictEqual([entries, info], [null, null]);
});
