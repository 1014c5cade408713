// The status classes with the real communication library against the
// printer simulator on loopback, reached through queues of a private cupsd.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { productAddon, tempDir, recordsReach } = require('./helpers');
const { startPrinter } = require('./simprinter');

// The IP settings block: address, subnet mask, gateway, then padding.
const ipBlock = 'C0A8000AFFFFFF00C0A80001' + '00'.repeat(20);

let printer;
let Q;
let m;

test.before(async () => {
  printer = await startPrinter({ state: { eeprom: { '32785': { header1: 0, data: ipBlock } } } });
  Q = printer.name;
  m = require(productAddon);
  m.setZtbidiDllOutputDir(path.join(tempDir(), 'lib'));
});

test.after(async () => {
  if (printer) await printer.stop();
});

test('live status over both channels: the same keys; unknown names refused', async () => {
  const live = new m.LiveStatus(false);
  const [code, text] = await live.fetchLiveStatusZtq510(Q);
  assert.strictEqual(code, 0);
  const [ctrlCode, ctrlText] = await live.fetchLiveStatusZtq510ViaNetworkControlPort(Q);
  assert.strictEqual(ctrlCode, 0);
  assert.deepStrictEqual(Object.keys(JSON.parse(ctrlText)), Object.keys(JSON.parse(text)));
  assert.deepStrictEqual(await live.fetchLiveStatus(Q.toLowerCase()), [1001, '']);
  assert.deepStrictEqual(await live.fetchLiveStatusZtq8ViaNetworkControlPort('nobody'), [1001, '']);
});

test('firmware versions: lists of 9, 13 and 11 texts in key order, "0" where the reply has none', async () => {
  const fw = new m.FirmwareVersion(false);
  assert.deepStrictEqual(await fw.fetchFirmwareVersionForZtq510(Q), [0, [
    '01.02.0003', '00.12.0a01', '01.00.0000', '01.00.0002', '02.01.0010', '02.01.0011', '03.00.0100', '0',
    '01.00.0004', '01.00.0005', '00.13.0001']]);
  const [code9, nine] = await fw.fetchFirmwareVersion(Q);
  assert.strictEqual(code9, 0);
  assert.strictEqual(nine.length, 9);
  assert.strictEqual(nine[0], '01.02.0003');
  assert.strictEqual(nine[8], '0');
  const [code13, thirteen] = await fw.fetchFirmwareVersionForZtq8(Q);
  assert.strictEqual(code13, 0);
  assert.strictEqual(thirteen.length, 13);
  assert.deepStrictEqual(await fw.fetchFirmwareVersionForZtq8('nobody'), [1001, Array(13).fill('0')]);
  assert.deepStrictEqual(await fw.fetchFirmwareVersionForZtq510('nobody'), [1001, Array(11).fill('0')]);
});

// A firmware package: each row's version, data offset and size at its word
// numbers, the data after the 256-word header.
const eightRows = [[104, 151, 162, 1], [111, 160, 190, 2], [121, 179, 184, 3], [132, 189, 204, 5],
  [139, 215, 224, 6], [145, 229, 239, 7], [147, 242, 248, 8], [109, 168, 173, 9]];
function zpk(rows, versions, { extra = 0, overrun = 0 } = {}) {
  const head = Buffer.alloc(1024);
  const parts = [];
  let at = head.length;
  rows.forEach(([v, o, s, id], i) => {
    const data = Buffer.alloc(16, id);
    head.writeUInt32BE(versions[i] >>> 0, 4 * v);
    head.writeUInt32BE(at, 4 * o);
    head.writeUInt32BE(data.length + (i === rows.length - 1 ? overrun : 0), 4 * s);
    parts.push(data);
    at += data.length;
  });
  const file = path.join(tempDir(), 'package.zpk');
  fs.writeFileSync(file, Buffer.concat([head, ...parts, Buffer.alloc(extra)]));
  return file;
}

test('firmware package read and download: newer parts only, the store emptied on success', async () => {
  const fw = new m.FirmwareVersion(false);
  const current = Array(8).fill('01.00.0000');
  const older = Array(8).fill(0x01000000);
  // Component 9 (the last row) is the only newer one.
  const withNine = zpk(eightRows, [...older.slice(0, 7), 0x01000001]);
  const [code, pkg, result] = await fw.readZpkData(0, withNine, current);
  assert.strictEqual(code, 0);
  assert.deepStrictEqual(pkg, [...Array(7).fill('01.00.0000'), '01.00.0001']);
  assert.deepStrictEqual(result, pkg);
  // Kind 9 goes only through the ZTQ510 download; the store stays.
  assert.strictEqual(await fw.updateFirmware(Q, 0), 1000);
  assert.strictEqual(await fw.updateFirmwareZtq510(Q, 0), 0);
  // The store was emptied: a second update has nothing to send.
  await assert.rejects(fw.updateFirmwareZtq510(Q, 0));

  // All equal: -3, and the update still runs with no parts.
  assert.deepStrictEqual((await fw.readZpkData(0, zpk(eightRows, older), current))[0], -3);
  assert.strictEqual(await fw.updateFirmware(Q, 0), 0);

  // Data that ends exactly at the end of the package passes; one byte more fails.
  const edge = zpk(eightRows, [...older.slice(0, 7), 0x02000000]);
  assert.strictEqual((await fw.readZpkData(0, edge, current))[0], 0);
  assert.strictEqual(await fw.updateFirmwareZtq510(Q, 0), 0);
  const over = zpk(eightRows, [...older.slice(0, 7), 0x02000000], { overrun: 1 });
  assert.strictEqual((await fw.readZpkData(0, over, current))[0], 0);
  await assert.rejects(fw.updateFirmwareZtq510(Q, 0));

  // A package read for one model family is not sent to another, even with
  // the same number of components.
  const six = Array(6).fill('00.00.0000');
  assert.strictEqual((await fw.readZpkData(8, edge, six))[0], 0);
  await assert.rejects(fw.updateFirmwareZtq510(Q, 16));
  // A refused maintenance mode or a failed open leaves the store alone.
  assert.strictEqual(await fw.updateFirmwareZtq510('nobody', 8), 1001);
  assert.strictEqual(await fw.updateFirmwareZtq510(Q, 8), 0);

  // Missing file: -1 and empty lists; bad versions reject.
  assert.deepStrictEqual(await fw.readZpkData(0, path.join(tempDir(), 'none.zpk'), current), [-1, [], []]);
  await assert.rejects(fw.readZpkData(0, edge, current.slice(1)));
  await assert.rejects(fw.readZpkData(0, edge, [...current.slice(1), '-1']));
  assert.throws(() => fw.readZpkData(0, edge, [1, 2]), { code: 'StringExpected' });
});

test('identifiers, host name and clock', async () => {
  assert.deepStrictEqual(await new m.PrinterInformation(false).fetchIdentifiers(Q),
    [0, '510000000000000042', 'ZT0001234', '00:1b:a9:0c:12:ff']);
  assert.deepStrictEqual(await new m.PrinterInformation(false).fetchIdentifiers('nobody'), [1001, '', '', '']);

  const host = new m.HostName(false);
  assert.deepStrictEqual(await host.fetchHostName(Q), [0, 'ztq510']);
  const forty = 'h'.repeat(40);
  assert.strictEqual(await host.updateHostName(Q, forty), 0);
  assert.deepStrictEqual(await host.fetchHostName(Q), [0, 'h'.repeat(32)]);
  // A name whose 32nd byte falls inside a character is cut before it, so it
  // can still be read back.
  assert.strictEqual(await host.updateHostName(Q, 'a'.repeat(31) + '\u00e9'), 0);
  assert.deepStrictEqual(await host.fetchHostName(Q), [0, 'a'.repeat(31)]);
  await assert.rejects(host.updateHostName(Q, 'bad\u0000name'), { message: 'Panic in async function' });
  assert.strictEqual(await host.updateHostName(Q, ''), 0);
  assert.deepStrictEqual(await host.fetchHostName(Q), [0, '']);

  const clock = new m.LocalTime(false);
  const t = 1796979900;
  assert.strictEqual(await clock.updateLocalTime(Q, t), 0);
  const [code, utcTime, utcOffset] = await clock.fetchLocalTime(Q);
  assert.deepStrictEqual([code, utcTime, utcOffset], [0, t, 0]);
  assert.deepStrictEqual(await clock.fetchLocalTime('nobody'), [1001, 0, 0]);
  assert.throws(() => clock.updateLocalTime(Q, '1'), { code: 'NumberExpected' });
});

test('IP settings: mode, EEPROM block values at the host\'s offsets, new addresses', async () => {
  const ip = new m.IpAddress(false);
  assert.deepStrictEqual(await ip.fetchIpAssign(Q), [0, 1]);
  assert.strictEqual(await ip.updateIpAssign(Q, 0), 0);
  assert.deepStrictEqual(await ip.fetchIpAssign(Q), [0, 0]);
  assert.strictEqual(await ip.updateIpAssign(Q, 1.9), 0);
  assert.deepStrictEqual(await ip.fetchIpAssign(Q), [0, 1]);
  for (const bad of [2, 300, -1]) assert.strictEqual(await ip.updateIpAssign(Q, bad), 1000);

  assert.deepStrictEqual(await ip.fetchIpAddress(Q, 0, 4, 8),
    [0, [192, 168, 0, 10], [255, 255, 255, 0], [192, 168, 0, 1]]);
  assert.deepStrictEqual(await ip.fetchIpAddress(Q, 2, 2, 2),
    [0, [0, 10, 255, 255], [0, 10, 255, 255], [0, 10, 255, 255]]);
  // Offsets outside the block are never read.
  const zero = [0, 0, 0, 0];
  for (const offsets of [[-1, 0, 0], [0, 0, 300], [0, 29, 0]]) {
    assert.deepStrictEqual(await ip.fetchIpAddress(Q, ...offsets), [1000, zero, zero, zero]);
  }
  assert.throws(() => ip.fetchIpAddress(Q, 0, 40000, 0), RangeError);
  assert.deepStrictEqual(await ip.fetchIpAddress('nobody', 0, 4, 8), [1001, zero, zero, zero]);

  assert.strictEqual(await ip.updateIpAddress(Q, [192, 168, 0, 10, 99], [255, 255, 255, 0], [192, 168, 0, 1]), 0);
  await assert.rejects(ip.updateIpAddress(Q, [192, 168, 0], [255, 255, 255, 0], [192, 168, 0, 1]));
  assert.throws(() => ip.updateIpAddress(Q, [1, 2, 3, 4, 256], [0, 0, 0, 0], [0, 0, 0, 0]));
  assert.throws(() => ip.updateIpAddress(Q, [1, 2, 3, -1], [0, 0, 0, 0], [0, 0, 0, 0]));
  // The printer stays usable after the rejected call.
  assert.deepStrictEqual(await ip.fetchIpAssign(Q), [0, 1]);
});

test('debug records of the status classes', async () => {
  const records = [];
  m.setLogCallback((...args) => records.push(args));
  const ip = new m.IpAddress(true);
  await ip.fetchIpAddress(Q, 0, 4, 8);
  await ip.updateIpAddress(Q, [192, 168, 0, 10, 99], [255, 255, 255, 0], [192, 168, 0, 1]);
  await new m.FirmwareVersion(true).fetchFirmwareVersionForZtq510('nobody');
  await new m.LocalTime(true).fetchLocalTime(Q);
  await new m.HostName(false).fetchHostName(Q);
  await recordsReach(records, 6);
  const messages = records.map((r) => r[4]);
  assert.match(messages[0], /^fetch_ip_address data=0x[0-9a-f]+$/);
  assert.deepStrictEqual(messages.slice(1, 3), [
    `fetch_ip_address printer_name=${Q} error=0 ip_address=[192, 168, 0, 10] subnet_mask=[255, 255, 255, 0] ` +
      'default_gateway=[192, 168, 0, 1]',
    `update_ip_address printer_name=${Q} ip_address=[192, 168, 0, 10, 99] subnet_mask=[255, 255, 255, 0] ` +
      'default_gateway=[192, 168, 0, 1] error=0']);
  assert.strictEqual(messages[3], 'fetch_firmware_version_for_ztq510 printer_name=nobody error=1001 firmware_versions=[' +
    Array(11).fill('"0"').join(', ') + ']');
  assert.match(messages[4], /^fetch_local_time json=\{"utc_offset":0,"utc_time":".*\\n"\}$/);
  assert.match(messages[5], new RegExp(`^fetch_local_time printer_name=${Q} error=0 utc_time=\\d+ utc_offset=0$`));
  assert.strictEqual(messages.length, 6);
  assert.deepStrictEqual(records.map((r) => r[2]).slice(0, 3), Array(3).fill('crates/ztbidi-bindings/src/ip_address'));
});
