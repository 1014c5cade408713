// The maintenance classes' shape and argument conversion, on the module that
// carries the stand-in library: what the host sees before and around the
// printer's answer. What reaches the printer is in maintenance.test.js.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { fakeAddon, tempDir, printer, readTrace, recordsReach, recordsBefore, settle } = require('./helpers');

const m = require(fakeAddon);
m.setZtbidiDllOutputDir(path.join(tempDir(), 'lib'));
const records = [];
m.setLogCallback((err, level, file, line, message) => records.push({ level, file, line, message }));
// A call whose one record marks where the records of the calls before it end.
const mark = () => new m.CarriageSpeed(true).executeCarriageSpeedAdjustment('mark', false);
const isMark = (r) => r.message.startsWith('execute_carriage_speed_adjustment printer_name=mark ');
async function logged(promise) {
  const value = await promise;
  await recordsBefore(records, mark, isMark);
  return { value, messages: records.splice(0).map((r) => r.message) };
}

const methods = {
  Alignment: ['fetchWhiteColorAlignment', 'resetColorHeadsAlignment', 'resetSpecialHeadsAlignment',
    'resetWhiteColorAlignment', 'resetWhiteHeadsAlignment', 'resetWhiteSpecialAlignment',
    'updateColorHeadsAlignment', 'updateSpecialHeadsAlignment', 'updateWhiteColorAlignment',
    'updateWhiteHeadsAlignment', 'updateWhiteSpecialAlignment'],
  CarriageSpeed: ['executeCarriageSpeedAdjustment'],
  CirculationSchedule: ['fetchCirculationSchedule', 'updateCirculationSchedule'],
  FiringAdjustment: ['resetColorFiringAdjustment', 'resetColorFiringAdjustmentWithIndex',
    'resetSpecialFiringAdjustmentWithIndex', 'resetWhiteFiringAdjustment', 'resetWhiteFiringAdjustmentWithIndex',
    'updateColorFiringAdjustment', 'updateColorFiringAdjustmentWithIndex', 'updateSpecialFiringAdjustmentWithIndex',
    'updateWhiteFiringAdjustment', 'updateWhiteFiringAdjustmentWithIndex'],
  Humidify: ['fetchHumidifyExtension', 'fetchHumidifySchedule', 'updateHumidifyExtension', 'updateHumidifySchedule'],
  PlatenRoll: ['resetBeltPitchPrintHeadLengthZtq510', 'resetCarriageRoundtrip', 'updateBeltPitchPrintHeadLength',
    'updateBeltPitchPrintHeadLengthZtq510', 'updateCarriageRoundtrip'],
  SerialNumber: ['updateSerialNumber', 'updateSerialNumberWithIndex'],
  VRating: ['fetchVRating', 'resetVRatingAdjustment', 'updateVRating', 'updateVRatingAdjustment',
    'updateVRatingWithIndex', 'updateVRatingWithIndexZtq510'],
};

test('each class has its methods on the prototype, in table order', () => {
  for (const [cls, names] of Object.entries(methods)) {
    assert.deepStrictEqual(Object.getOwnPropertyNames(m[cls].prototype), ['constructor', ...names], cls);
    for (const n of names) {
      const d = Object.getOwnPropertyDescriptor(m[cls].prototype, n);
      assert.ok(d.writable && d.enumerable && d.configurable, `${cls}.${n}`);
    }
  }
});

const u8 = 'Failed to convert u32 to u8';
const i8 = 'Failed to convert i32 to i8';
const u16 = 'Failed to convert u32 to u16';

test('arguments that do not convert throw at once with their code and text', () => {
  const a = new m.Alignment(false);
  const f = new m.FiringAdjustment(false);
  const v = new m.VRating(false);
  const s = new m.SerialNumber(false);
  const c = new m.CarriageSpeed(false);
  const h = new m.Humidify(false);
  const p = new m.PlatenRoll(false);
  const cases = [
    [() => c.executeCarriageSpeedAdjustment(5, true), 'StringExpected', /into a string/],
    [() => c.executeCarriageSpeedAdjustment('P', 1), 'BooleanExpected', /`Number` into a boolean/],
    [() => c.executeCarriageSpeedAdjustment('P'), 'BooleanExpected', /`Undefined`/],
    [() => s.updateSerialNumber('P', 256, 'n'), 'GenericFailure', u8],
    [() => s.updateSerialNumber('P', -1, 'n'), 'GenericFailure', u8],
    [() => s.updateSerialNumber('P', '7', 'n'), 'NumberExpected', /`String`/],
    [() => s.updateSerialNumber('P', 1, 7), 'StringExpected', /`Number`/],
    [() => f.updateWhiteFiringAdjustment('P', 128), 'GenericFailure', i8],
    [() => f.updateWhiteFiringAdjustment('P', -129), 'GenericFailure', i8],
    [() => f.updateWhiteFiringAdjustment('P'), 'NumberExpected', /`Undefined`/],
    [() => f.updateColorFiringAdjustmentWithIndex('P', null, 1), 'NumberExpected', /`Null`/],
    [() => a.fetchWhiteColorAlignment('P', 4), 'NumberExpected', /`Undefined`/],
    [() => a.fetchWhiteColorAlignment('P', 4, 70000), 'GenericFailure', u16],
    [() => a.updateSpecialHeadsAlignment('P', 128), 'GenericFailure', i8],
    [() => v.updateVRating('P', 0, {}), 'NumberExpected', /`Object`/],
    [() => v.fetchVRating('P', 5), 'InvalidArg', 'Given napi value is not an array'],
    [() => v.fetchVRating('P', { length: 1, 0: 1 }), 'InvalidArg', 'Given napi value is not an array'],
    [() => v.fetchVRating('P', [1, 70000, 'x']), 'GenericFailure', u16],
    [() => v.fetchVRating('P', [1, 'x', 70000]), 'NumberExpected', /`String`/],
    [() => v.updateVRatingAdjustment('P', 0, -1, 128), 'GenericFailure', i8],
    [() => h.updateHumidifyExtension('P', 'x'), 'NumberExpected', /`String`/],
    [() => p.updateBeltPitchPrintHeadLengthZtq510('P', 1, 2, 3, 4, 5, 6, 7), 'NumberExpected', /`Undefined`/],
    [() => p.updateCarriageRoundtrip('P', 0, 128), 'GenericFailure', i8],
  ];
  for (const [call, code, message] of cases) {
    let result;
    assert.throws(() => { result = call(); }, (e) => {
      assert.strictEqual(e.code, code, call.toString());
      if (typeof message === 'string') assert.strictEqual(e.message, message, call.toString());
      else assert.match(e.message, message, call.toString());
      return e instanceof Error;
    });
    assert.strictEqual(result, undefined);
  }
});

test('a conversion meets a pending host exception: that exception is thrown', () => {
  const v = new m.VRating(false);
  const offsets = [1, 2];
  Object.defineProperty(offsets, 1, { get() { throw new RangeError('from the getter'); } });
  assert.throws(() => v.fetchVRating('P', offsets), { name: 'RangeError', message: 'from the getter' });
});

test('numbers are read modulo 2^32 before the range check', async () => {
  const s = new m.SerialNumber(true);
  const f = new m.FiringAdjustment(true);
  const a = new m.Alignment(true);
  const cases = [
    [() => s.updateSerialNumber('P', 2 ** 32 + 7, 'n'), ' v_rating_type=7 '],
    [() => s.updateSerialNumber('P', 2.9, 'n'), ' v_rating_type=2 '],
    [() => s.updateSerialNumber('P', NaN, 'n'), ' v_rating_type=0 '],
    [() => s.updateSerialNumber('P', 255, 'n'), ' v_rating_type=255 '],
    [() => s.updateSerialNumber('P', Infinity, 'n'), ' v_rating_type=0 '],
    [() => f.updateWhiteFiringAdjustment('P', 2 ** 32 - 1), ' value=-1 '],
    [() => f.updateWhiteFiringAdjustment('P', -2.9), ' value=-2 '],
    [() => f.updateWhiteFiringAdjustment('P', -128), ' value=-128 '],
    [() => f.resetColorFiringAdjustmentWithIndex('P', 2 ** 31), ' print_head_index=-2147483648 '],
    [() => a.resetWhiteColorAlignment('P', 2 ** 32 + 256), ' resolution=256 '],
  ];
  for (const [call, piece] of cases) {
    const { value, messages } = await logged(call());
    assert.strictEqual(value, 0);
    assert.strictEqual(messages.length, 1);
    assert.ok(messages[0].includes(piece), `${messages[0]} lacks ${piece}`);
  }
});

test('a foreign receiver throws the unwrap error naming the class', () => {
  for (const [cls, names] of Object.entries(methods)) {
    assert.throws(() => m[cls].prototype[names[0]].call({}, 'P'),
      { code: 'InvalidArg', message: `Failed to unwrap exclusive reference of \`${cls}\` type from napi value.` });
    assert.throws(() => m[cls].prototype[names[0]].call(new m.Log(false), 'P'), { code: 'InvalidArg' });
  }
});

test('a failed open resolves with its code and calls nothing further; extra arguments are ignored', async () => {
  const trace = path.join(tempDir(), 'trace');
  const name = printer('P', { open: 1003, trace });
  const c = new m.CarriageSpeed(true);
  const a = new m.Alignment(true);
  const s = new m.SerialNumber(true);
  assert.deepStrictEqual(await logged(c.executeCarriageSpeedAdjustment(name, false, 'extra', 9)),
    { value: 1003, messages: [`execute_carriage_speed_adjustment printer_name=${name} reset=false error=1003`] });
  assert.deepStrictEqual((await logged(a.fetchWhiteColorAlignment(name, 4, 6))).value, [1003, 0, 0]);
  assert.deepStrictEqual((await logged(new m.VRating(false).fetchVRating(name, [1]))).value, [1003, []]);
  assert.deepStrictEqual((await logged(new m.Humidify(false).fetchHumidifySchedule(name))).value, [1003, {}]);
  assert.deepStrictEqual((await logged(new m.Humidify(false).fetchHumidifyExtension(name))).value, [1003, 0]);
  assert.deepStrictEqual((await logged(new m.CirculationSchedule(false).fetchCirculationSchedule(name))).value,
    [1003, {}]);
  // Input the body would refuse is never looked at when the printer does not open.
  assert.strictEqual((await logged(s.updateSerialNumber(name, 1, 'a\u0000b'))).value, 1003);
  assert.strictEqual((await logged(new m.CirculationSchedule(false).updateCirculationSchedule(name, { x: true })))
    .value, 1003);
  assert.deepStrictEqual(readTrace(trace).map((l) => l.what), Array(8).fill('open'));
});

test('log records name the class file and carry the line; debugLog false sends none', async () => {
  const c = new m.CarriageSpeed(true);
  await c.executeCarriageSpeedAdjustment('P', true);
  await recordsReach(records, 1);
  assert.deepStrictEqual(records.splice(0), [{
    level: 0, file: 'crates/ztbidi-bindings/src/carriage_speed.rs', line: 25,
    message: 'execute_carriage_speed_adjustment printer_name=P reset=true error=0',
  }]);
  await new m.CarriageSpeed(false).executeCarriageSpeedAdjustment('P', true);
  await new m.PlatenRoll(false).resetCarriageRoundtrip('P');
  await settle();
  assert.deepStrictEqual(records.splice(0), []);
});

test('a NUL in a text the library needs rejects the call after the open; the printer stays usable', async () => {
  const trace = path.join(tempDir(), 'trace');
  const name = printer('N', { trace });
  const s = new m.SerialNumber(true);
  const panic = { code: 'GenericFailure', message: 'Panic in async function' };
  await assert.rejects(s.updateSerialNumber(name, 1, 'a\u0000b'), panic);
  await assert.rejects(s.updateSerialNumberWithIndex(name, 1, 0, '\u0000'), panic);
  await assert.rejects(new m.PlatenRoll(false).resetCarriageRoundtrip('x\u0000'), panic);
  assert.strictEqual(await s.updateSerialNumber(name, 0, ''), 0);
  await recordsReach(records, 1);
  // A call that fails inside sends no main record.
  assert.deepStrictEqual(records.splice(0).map((r) => r.message),
    [`update_serial_number printer_name=${name} v_rating_type=0 number= error=0`]);
  assert.deepStrictEqual(readTrace(trace).map((l) => l.what), ['open', 'close', 'open', 'close', 'open', 'close']);
});

// ---- Named records ----

const entry = (over = {}) => ({ weekday: 1, startHours: 8, startMinutes: 0, stopHours: 17, stopMinutes: 30, ...over });
const week = (n = 7) => Array.from({ length: n }, (_, i) => entry({ weekday: i }));

test('HumidifySchedules is read field by field; failures say where', () => {
  const h = new m.Humidify(false);
  const on = ' on HumidifySchedules.schedules';
  const cases = [
    [{ count: 7, schedules: [entry({ stopMinutes: undefined })] }, 'InvalidArg', 'Missing field `stopMinutes`' + on],
    [{ schedules: [] }, 'InvalidArg', 'Missing field `count`'],
    [{}, 'InvalidArg', 'Missing field `count`'],
    [5, 'InvalidArg', 'Missing field `count`'],
    ['text', 'InvalidArg', 'Missing field `count`'],
    [{ count: 7 }, 'InvalidArg', 'Missing field `schedules`'],
    [{ count: 256, schedules: [] }, 'GenericFailure', u8 + ' on HumidifySchedules.count'],
    [{ count: '7', schedules: [] }, 'NumberExpected', /^Failed to convert .*`String`.* on HumidifySchedules.count$/],
    [{ count: 7, schedules: {} }, 'InvalidArg', 'Given napi value is not an array' + on],
    [{ count: 7, schedules: [entry(), entry({ startHours: 256 })] }, 'GenericFailure',
      u8 + ' on HumidifySchedule.startHours' + on],
    [{ count: 7, schedules: [entry({ weekday: null })] }, 'NumberExpected',
      /`Null`.* on HumidifySchedule.weekday on HumidifySchedules.schedules$/],
    [{ count: 7, schedules: [entry({ weekday: undefined, startHours: 999 })] }, 'InvalidArg',
      'Missing field `weekday`' + on],
    [{ count: 7, schedules: [3] }, 'InvalidArg', 'Missing field `weekday`' + on],
  ];
  for (const [record, code, message] of cases) {
    assert.throws(() => h.updateHumidifySchedule('P', record), (e) => {
      assert.strictEqual(e.code, code, JSON.stringify(record));
      if (typeof message === 'string') assert.strictEqual(e.message, message);
      else assert.match(e.message, message);
      return true;
    });
  }
  assert.throws(() => h.updateHumidifySchedule('P', null),
    { code: 'ObjectExpected', message: 'Failed to get property `count` on HumidifySchedules.count' });
  const throwing = { count: 7, get schedules() { throw new RangeError('from the getter'); } };
  assert.throws(() => h.updateHumidifySchedule('P', throwing), { name: 'RangeError', message: 'from the getter' });
});

test('humidify schedules: seven entries go on; another length rejects; a count past them is 1000', async () => {
  const h = new m.Humidify(true);
  const { value, messages } = await logged(h.updateHumidifySchedule('P', { count: 1, schedules: week() }));
  assert.strictEqual(value, 0);
  assert.strictEqual(messages[0], 'update_humidify_schedule printer_name=P schedule_map=HumidifySchedules '
    + '{ count: 1, schedules: [' + week().map((e) => `HumidifySchedule { weekday: ${e.weekday}, start_hours: 8, `
      + 'start_minutes: 0, stop_hours: 17, stop_minutes: 30 }').join(', ') + '] } error=0');
  for (const n of [0, 6, 8]) {
    await assert.rejects(h.updateHumidifySchedule('P', { count: 1, schedules: week(n) }),
      { code: 'GenericFailure', message: 'Panic in async function' });
  }
  for (const count of [8, 9, 255]) {
    assert.strictEqual(await h.updateHumidifySchedule('P', { count, schedules: week() }), 1000);
  }
  assert.strictEqual(await h.updateHumidifySchedule('P', { count: 7, schedules: week() }), 0);
  // None of these records is left for the next test.
  await logged(Promise.resolve());
});

test('a schedule object is read over its property names; undefined values are left out', async () => {
  const c = new m.CirculationSchedule(true);
  for (const bad of [undefined, null]) {
    assert.throws(() => c.updateCirculationSchedule('P', bad),
      (e) => e.message === 'Failed to get property names of given object' && e.code === 'ObjectExpected');
  }
  assert.throws(() => c.updateCirculationSchedule('P', { '07:30': null }), { code: 'BooleanExpected' });
  assert.throws(() => c.updateCirculationSchedule('P', { '07:30': 1 }), { code: 'BooleanExpected' });
  const inherited = Object.create({ '05:00': false });
  inherited['19:00'] = true;
  inherited['20:00'] = undefined;
  const { value, messages } = await logged(c.updateCirculationSchedule('P', inherited));
  assert.strictEqual(value, 0);
  assert.deepStrictEqual(messages,
    ['update_circulation_schedule printer_name=P schedule_map={"05:00": false, "19:00": true} error=0']);
});

test('unreadable circulation names or nine entries reject after the open; the lock is released', async () => {
  const c = new m.CirculationSchedule(false);
  const trace = path.join(tempDir(), 'trace');
  const name = printer('C', { trace });
  const nine = Object.fromEntries(Array.from({ length: 9 }, (_, i) => [`0${i}:00`, true]));
  for (const bad of [{ '8:30': true }, { '08:3x': false }, { '07:30': true, 'x': false }, nine]) {
    await assert.rejects(c.updateCirculationSchedule(name, bad),
      { code: 'GenericFailure', message: 'Panic in async function' });
  }
  assert.strictEqual(await c.updateCirculationSchedule(name, { '07:30': true }), 0);
  assert.deepStrictEqual(readTrace(trace).map((l) => l.what), Array(5).fill(['open', 'close']).flat());
});

// ---- Schedule texts from the library ----

test('fetched schedule texts: strings are kept, other texts read as empty, other members reject', async () => {
  const work = tempDir();
  const fs = require('node:fs');
  let n = 0;
  const withText = (text, script = {}) => {
    const file = path.join(work, `t${n++}`);
    fs.writeFileSync(file, text);
    return printer('S', { text: file, ...script });
  };
  const h = new m.Humidify(true);
  const c = new m.CirculationSchedule(true);
  const humidity = '{"3":",","1":"08:30,17:00"}';
  const name = withText(humidity);
  assert.deepStrictEqual(await logged(h.fetchHumidifySchedule(name)), {
    value: [0, { 1: '08:30,17:00', 3: ',' }],
    messages: ['fetch_humidify_schedule json={"1":"08:30,17:00","3":","}',
      `fetch_humidify_schedule printer_name=${name} error=0 humidify_schedules={"1": "08:30,17:00", "3": ","}`],
  });
  const times = '{"19:00":"normal","07:30":"long","08:00":"other"}';
  assert.deepStrictEqual((await logged(c.fetchCirculationSchedule(withText(times)))).value,
    [0, { '07:30': true, '08:00': false, '19:00': false }]);
  // Not JSON: no json record, an empty object. JSON that is no object: empty for humidify.
  const notJson = await logged(h.fetchHumidifySchedule(withText('not json')));
  assert.deepStrictEqual(notJson.value, [0, {}]);
  assert.strictEqual(notJson.messages.length, 1);
  assert.deepStrictEqual((await logged(c.fetchCirculationSchedule(withText('{"07:')))).value, [0, {}]);
  assert.deepStrictEqual((await logged(h.fetchHumidifySchedule(withText('[1,2]')))).value, [0, {}]);
  // A failed fetch: its code and an empty object.
  assert.deepStrictEqual((await logged(h.fetchHumidifySchedule(withText(humidity, { code: 1006 })))).value,
    [1006, {}]);
  assert.deepStrictEqual((await logged(c.fetchCirculationSchedule(withText(times, { code: 5 })))).value, [5, {}]);
});

test('a fetched member that is not a string rejects; the text is freed and the lock released', async () => {
  const fs = require('node:fs');
  const work = tempDir();
  const trace = path.join(work, 'trace');
  const file = (name, text) => { fs.writeFileSync(path.join(work, name), text); return path.join(work, name); };
  const bad = printer('R', { trace, text: file('bad', '{"1":5}') });
  const list = printer('R', { trace, text: file('list', '["long"]') });
  const good = printer('R', { trace, text: file('good', '{"07:30":"long"}') });
  const h = new m.Humidify(false);
  const c = new m.CirculationSchedule(false);
  await assert.rejects(h.fetchHumidifySchedule(bad),
    { code: 'GenericFailure', message: 'Expected a string value in the humidify schedule' });
  await assert.rejects(c.fetchCirculationSchedule(bad),
    { code: 'GenericFailure', message: 'Missing an expected value in the circulation schedule' });
  await assert.rejects(c.fetchCirculationSchedule(list), { code: 'GenericFailure' });
  assert.deepStrictEqual(await c.fetchCirculationSchedule(good), [0, { '07:30': true }]);
  assert.deepStrictEqual(readTrace(trace).map((l) => l.what), Array(4).fill(['open', 'fetch-start', 'close']).flat());
});
