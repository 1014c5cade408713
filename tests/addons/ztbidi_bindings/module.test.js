'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { fakeAddon, productAddon, runChild } = require('./helpers');

const classes = [
  'Alignment', 'CarriageSpeed', 'CirculationSchedule', 'FiringAdjustment', 'FirmwareVersion', 'HostName',
  'Humidify', 'IpAddress', 'LiveStatus', 'LocalTime', 'Log', 'PlatenRoll', 'PrinterInformation', 'SerialNumber',
  'VRating',
];

test('both builds of the module register exactly the classes, three functions and LogLevel', () => {
  for (const file of [productAddon, fakeAddon]) {
    const m = require(file);
    assert.deepStrictEqual(Object.keys(m).sort(),
      [...classes, 'LogLevel', 'setLogCallback', 'setZtbidiDllOutputDir', 'setZtbidiOverwriteDll'].sort());
    for (const c of classes) assert.strictEqual(typeof m[c], 'function', c);
    assert.deepStrictEqual(m.LogLevel, { Debug: 0, Info: 1, Warn: 2, Error: 3, Fatal: 4, None: 5 });
    assert.deepStrictEqual(Object.keys(m.LogLevel), ['Debug', 'Info', 'Warn', 'Error', 'Fatal', 'None']);
  }
});

test('constructors take debugLog as a boolean', () => {
  const m = require(fakeAddon);
  assert.ok(new m.Log(true) instanceof m.Log);
  assert.ok(new m.VRating(false) instanceof m.VRating);
  for (const c of classes) new m[c](false);
  for (const args of [['yes'], [], [1]]) {
    assert.throws(() => new m.VRating(...args), (e) => e.code === 'BooleanExpected');
  }
  assert.throws(() => new m.Log(true, 'not a function'), (e) => e.code === 'FunctionExpected');
  new m.Log(true, null);
  new m.Log(true, undefined);
  assert.throws(() => m.Log(true), /without 'new'/);
});

test('Log methods are writable, enumerable, configurable prototype properties in table order', () => {
  const m = require(fakeAddon);
  const names = Object.getOwnPropertyNames(m.Log.prototype).filter((n) => n !== 'constructor');
  assert.deepStrictEqual(names, ['fetchLog', 'fetchLogWithSplitLogs', 'fetchPartsLog',
    'fetchPartsLogZtq8', 'fetchPartsLogZtq8WithSplitLogs', 'fetchPartsLogViaNetworkControlPort',
    'fetchPartsLogViaNetworkControlPortWithSplitLogs', 'fetchPartsLogWithSplitLogs']);
  for (const n of names) {
    const d = Object.getOwnPropertyDescriptor(m.Log.prototype, n);
    assert.ok(d.writable && d.enumerable && d.configurable, n);
  }
});

test('wrong arguments and foreign objects throw at once, without a promise', () => {
  const m = require(fakeAddon);
  const log = new m.Log(false);
  assert.throws(() => log.fetchLog(), (e) => e.code === 'StringExpected');
  assert.throws(() => log.fetchLog(42), (e) => e.code === 'StringExpected');
  assert.throws(() => log.fetchLog('p', 5), (e) => e.code === 'StringExpected');
  assert.throws(() => log.fetchPartsLog('p', 'now', 1), (e) => e.code === 'NumberExpected');
  assert.throws(() => log.fetchPartsLog('p', 1), (e) => e.code === 'NumberExpected');
  assert.throws(() => log.fetchLogWithSplitLogs('p', 7, 100), (e) => e.code === 'StringExpected');
  const unwrap = 'Failed to unwrap exclusive reference of `Log` type from napi value.';
  assert.throws(() => m.Log.prototype.fetchLog.call({}, 'p'), { message: unwrap });
  // An instance of another class of the addon is not taken for a Log.
  assert.throws(() => m.Log.prototype.fetchLog.call(new m.VRating(false), 'p'), { message: unwrap });
  assert.throws(() => m.setZtbidiDllOutputDir(3), (e) => e.code === 'StringExpected');
  assert.throws(() => m.setZtbidiOverwriteDll('yes'), (e) => e.code === 'BooleanExpected');
  assert.throws(() => m.setLogCallback(1), (e) => e.code === 'FunctionExpected');
});

test('loading the module writes nothing and opens no library', () => {
  const r = runChild(`
    const m = require(${JSON.stringify(fakeAddon)});
    m.setZtbidiDllOutputDir('/nonexistent-zt/never');
    const maps = require('fs').readFileSync('/proc/self/maps', 'utf8');
    console.log(maps.includes('libztbidi') ? 'opened' : 'clean');
  `);
  assert.strictEqual(r.stdout.trim(), 'clean', r.stderr);
});
