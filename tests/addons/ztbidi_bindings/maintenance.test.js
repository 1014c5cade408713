// The maintenance classes against the real communication library and the
// printer simulator behind a private cupsd queue: what each method sends,
// what it resolves with, what it logs, and what it reads back.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { productAddon, tempDir, recordsBefore } = require('./helpers');
const { startPrinter } = require('./simprinter');

const m = require(productAddon);
m.setZtbidiDllOutputDir(path.join(tempDir(), 'lib'));
const records = [];
m.setLogCallback((err, level, file, line, message) => records.push(message));

const printers = [];
async function printer(state = {}) {
  const p = await startPrinter({ model: 'Vantrel ZTQ510', state });
  printers.push(p);
  let seen = 0;
  // The request commands the printer received since the last look.
  p.fresh = () => {
    const all = p.requests().filter((r) => r.port === 'job' && r.command !== undefined);
    const out = all.slice(seen);
    seen = all.length;
    return out;
  };
  return p;
}
test.after(async () => { for (const p of printers) await p.stop(); });

// A call whose one record marks where the records of the calls before it end.
const markName = `no_such_queue_mark_${process.pid}`;
const mark = () => new m.PlatenRoll(true).resetCarriageRoundtrip(markName);
const isMark = (message) => message.includes(` printer_name=${markName} `);

async function run(cls, method, p, args) {
  const value = await new m[cls](true)[method](p.name, ...args);
  await recordsBefore(records, mark, isMark);
  return { value, messages: records.splice(0), sent: p.fresh() };
}

const zeros = (n) => '00'.repeat(n);
const week = Array.from({ length: 7 }, (_, i) => ({
  weekday: i, startHours: 8, startMinutes: 0, stopHours: 17, stopMinutes: 30,
}));

// class, method, arguments after the printer name, request command, its
// payload, the debug message after "printer_name=P".
const updates = [
  ['Alignment', 'updateWhiteColorAlignment', [1, 5, -3], 63, '0100fd05' + zeros(4),
    'update_white_color_alignment', ' resolution=1 tate=5 yoko=-3 error=0'],
  ['Alignment', 'updateWhiteSpecialAlignment', [0, 5, -3], 62, '0000fd05' + zeros(4),
    'update_white_special_alignment', ' tate=5 yoko=-3 error=0'],
  ['Alignment', 'resetWhiteColorAlignment', [1], 63, '01010000' + zeros(4),
    'reset_white_color_alignment', ' resolution=1 error=0'],
  ['Alignment', 'resetWhiteSpecialAlignment', [256], 62, '00010000' + zeros(4),
    'reset_white_special_alignment', ' resolution=256 error=0'],
  ['Alignment', 'updateColorHeadsAlignment', [-1], 157, '010000ff' + zeros(4),
    'update_color_heads_alignment', ' value=-1 error=0'],
  ['Alignment', 'updateWhiteHeadsAlignment', [5], 157, '01010005' + zeros(4),
    'update_white_heads_alignment', ' value=5 error=0'],
  ['Alignment', 'updateSpecialHeadsAlignment', [7], 157, '01020007' + zeros(4),
    'update_special_heads_alignment', ' value=7 error=0'],
  ['Alignment', 'resetColorHeadsAlignment', [], 157, '01000100' + zeros(4), 'reset_color_heads_alignment', ' error=$0'],
  ['Alignment', 'resetWhiteHeadsAlignment', [], 157, '01010100' + zeros(4), 'reset_white_heads_alignment', ' error=$0'],
  ['Alignment', 'resetSpecialHeadsAlignment', [], 157, '01020100' + zeros(4),
    'reset_special_heads_alignment', ' error=$0'],
  ['FiringAdjustment', 'updateColorFiringAdjustment', [5], 46, '01000005' + zeros(4),
    'update_color_firing_adjustment', ' value=5 error=0'],
  ['FiringAdjustment', 'updateWhiteFiringAdjustment', [-3], 46, '010100fd' + zeros(4),
    'update_white_firing_adjustment', ' value=-3 error=0'],
  ['FiringAdjustment', 'resetColorFiringAdjustment', [], 46, '01000100' + zeros(4),
    'reset_color_firing_adjustment', ' error=0'],
  ['FiringAdjustment', 'resetWhiteFiringAdjustment', [], 46, '01010100' + zeros(4),
    'reset_white_firing_adjustment', ' error=$0'],
  ['FiringAdjustment', 'updateColorFiringAdjustmentWithIndex', [1, 5], 48, '0100010005000000',
    'update_color_firing_adjustment_with_index', ' print_head_index=1 value=5 error=0'],
  ['FiringAdjustment', 'updateWhiteFiringAdjustmentWithIndex', [2, -7], 48, '01010200f9000000',
    'update_white_firing_adjustment_with_index', ' print_head_index=2 value=-7 error=0'],
  ['FiringAdjustment', 'updateSpecialFiringAdjustmentWithIndex', [2, 7], 48, '0102020007000000',
    'update_special_firing_adjustment_with_index', ' print_head_index=2 value=7 error=0'],
  ['FiringAdjustment', 'resetColorFiringAdjustmentWithIndex', [258], 48, '0100020100000000',
    'reset_color_firing_adjustment_with_index', ' print_head_index=258 error=0'],
  ['FiringAdjustment', 'resetWhiteFiringAdjustmentWithIndex', [0], 48, '0101000100000000',
    'reset_white_firing_adjustment_with_index', ' print_head_index=0 error=$0'],
  ['FiringAdjustment', 'resetSpecialFiringAdjustmentWithIndex', [-1], 48, '0102ff0100000000',
    'reset_special_firing_adjustment_with_index', ' print_head_index=-1 error=$0'],
  ['VRating', 'updateVRating', [1, 17], 72, '0000000100000011', 'update_v_rating', ' v_rating_type=1 v_rate=17 error=0'],
  ['VRating', 'updateVRatingWithIndex', [258, 1, 17], 49, '00000002000000010000001100000000',
    'update_v_rating_with_index', ' v_rating_type=258 print_head_index=1 v_rate=17 error=0'],
  ['VRating', 'updateVRatingWithIndexZtq510', [0, 0, 50], 49, '00000000000000000000003200000000',
    'update_v_rating_with_index_ztq510', ' v_rating_type=0 print_head_index=0 v_rate=50 error=0'],
  ['VRating', 'updateVRatingAdjustment', [0, -1, 127], 116, '0000ff7f' + zeros(4),
    'update_v_rating_adjustment', ' print_head=0 value=-1 reversal_value=127 error=0'],
  ['VRating', 'resetVRatingAdjustment', [1], 116, '01010000' + zeros(4),
    'reset_v_rating_adjustment', ' print_head_type=1 error=$0'],
  ['PlatenRoll', 'updateCarriageRoundtrip', [-128, 127], 109, '00807f00' + zeros(4),
    'update_carriage_roundtrip', ' rvs=-128 fwd=127 error=0'],
  ['PlatenRoll', 'resetCarriageRoundtrip', [], 109, '01' + zeros(7), 'reset_carriage_roundtrip', ' error=0'],
  ['PlatenRoll', 'updateBeltPitchPrintHeadLength', [1, -2, 3, -4], 114, '01fe03fc' + zeros(4),
    'update_belt_pitch_print_head_length', ' param_1=1 param_2=-2 param_3=3 param_4=-4 error=0'],
  ['PlatenRoll', 'updateBeltPitchPrintHeadLengthZtq510', [1, 2, 3, 4, 5, 6, 7, -8], 118,
    '00' + '01020304050607f8' + zeros(7),
    'update_belt_pitch_print_head_length_ztq510',
    ' param_1=1 param_2=2 param_3=3 param_4=4 param_5=5 param_6=6 param_7=7 param_8=-8 error=0'],
  ['PlatenRoll', 'resetBeltPitchPrintHeadLengthZtq510', [], 118, '01' + zeros(15),
    'reset_belt_pitch_print_head_length_ztq510', ' error=0'],
  ['CarriageSpeed', 'executeCarriageSpeedAdjustment', [true], 53, '01' + zeros(15),
    'execute_carriage_speed_adjustment', ' reset=true error=0'],
  ['CarriageSpeed', 'executeCarriageSpeedAdjustment', [false], 53, zeros(16),
    'execute_carriage_speed_adjustment', ' reset=false error=0'],
  ['SerialNumber', 'updateSerialNumber', [1, 'AB12'], 136, '00000001' + '41423132' + zeros(4),
    'update_serial_number', ' v_rating_type=1 number=AB12 error=0'],
  ['SerialNumber', 'updateSerialNumber', [2, 'ABCDEFGH'], 136, '00000000' + '4142434445464748',
    'update_serial_number', ' v_rating_type=2 number=ABCDEFGH error=0'],
  ['SerialNumber', 'updateSerialNumberWithIndex', [1, 1, 'x'], 50, '00000001' + '00000001' + '78' + zeros(7),
    'update_serial_number_with_index', ' v_rating_type=1 number=x error=0'],
  ['Humidify', 'updateHumidifyExtension', [3], 155, '03' + zeros(7), 'update_humidify_extension', ' param=3 error=0'],
  ['Humidify', 'updateHumidifySchedule', [{ count: 2, schedules: week }], 153,
    '02' + zeros(7) + '01000800111e0000' + '01010800111e0000', 'update_humidify_schedule',
    ' schedule_map=HumidifySchedules { count: 2, schedules: [' + week.map((e) => `HumidifySchedule { weekday: ${e.weekday}`
      + ', start_hours: 8, start_minutes: 0, stop_hours: 17, stop_minutes: 30 }').join(', ') + '] } error=0'],
  ['CirculationSchedule', 'updateCirculationSchedule', [{ '18:00': true, '06:30': false }], 130,
    '02000000' + '0100061e' + '02001200', 'update_circulation_schedule',
    ' schedule_map={"06:30": false, "18:00": true} error=0'],
  ['CirculationSchedule', 'updateCirculationSchedule', [{}], 130, '010000000100ffff',
    'update_circulation_schedule', ' schedule_map={} error=0'],
];

test('every update sends its request in maintenance mode, resolves 0 and logs its message', async () => {
  const p = await printer();
  for (const [cls, method, args, command, payload, operation, rest] of updates) {
    const what = `${cls}.${method}(${JSON.stringify(args)})`;
    const { value, messages, sent } = await run(cls, method, p, args);
    assert.strictEqual(value, 0, what);
    assert.deepStrictEqual(sent.map((r) => r.command), [22, command], what);
    assert.strictEqual(sent[1].payload, payload, what);
    assert.strictEqual(sent[0].job, sent[1].job, `${what}: one job`);
    assert.deepStrictEqual(messages, [`${operation} printer_name=${p.name}${rest}`], what);
  }
});

test('values the library refuses resolve with its code and send nothing', async () => {
  const p = await printer();
  const refused = [
    ['Alignment', 'resetWhiteColorAlignment', [2], 1000],
    ['Alignment', 'updateWhiteColorAlignment', [3, 0, 0], 1000],
    ['VRating', 'updateVRating', [1, 18], 1000],
    ['VRating', 'updateVRating', [2, 0], 1000],
    ['VRating', 'updateVRatingWithIndex', [3, 0, 0], 1000],
    ['VRating', 'updateVRatingWithIndex', [0, 2, 0], 1000],
    ['VRating', 'updateVRatingWithIndexZtq510', [1, 1, 51], 1000],
    ['Humidify', 'updateHumidifyExtension', [0], 1000],
    ['Humidify', 'updateHumidifyExtension', [4], 1000],
    ['SerialNumber', 'updateSerialNumber', [0, '123456789'], 1000],
    ['SerialNumber', 'updateSerialNumber', [0, '\u00e9\u00e9\u00e9\u00e9\u00e9'], 1000],
    ['SerialNumber', 'updateSerialNumberWithIndex', [0, 2, 'x'], 1000],
    ['CirculationSchedule', 'updateCirculationSchedule', [{ '24:00': true }], 1000],
    ['CirculationSchedule', 'updateCirculationSchedule', [{ '23:60': false }], 1000],
    // A count past the seven entries would send a slot the host never gave.
    ['Humidify', 'updateHumidifySchedule', [{ count: 8, schedules: week }], 1000],
    ['Humidify', 'updateHumidifySchedule', [{ count: 9, schedules: week }], 1000],
    ['Humidify', 'updateHumidifySchedule', [{ count: 1, schedules: [{ ...week[0], weekday: 7 }, ...week.slice(1)] }],
      1000],
  ];
  for (const [cls, method, args, code] of refused) {
    const what = `${cls}.${method}(${JSON.stringify(args)})`;
    const { value, sent } = await run(cls, method, p, args);
    assert.strictEqual(value, code, what);
    assert.deepStrictEqual(sent, [], what);
  }
  // Entries past the count are not checked.
  const { value } = await run('Humidify', 'updateHumidifySchedule', p,
    [{ count: 1, schedules: [week[0], { ...week[1], weekday: 7 }, ...week.slice(2)] }]);
  assert.strictEqual(value, 0);
});

test('the printer\'s own code resolves, as do a missing queue\'s', async () => {
  const reply = (id, code) => [{ id, payload: code + zeros(12) }];
  const p = await printer({ replies: { 53: reply(40, '00000005'), 63: reply(35, '0000abcd') } });
  assert.strictEqual((await run('CarriageSpeed', 'executeCarriageSpeedAdjustment', p, [false])).value, 5);
  assert.strictEqual((await run('Alignment', 'updateWhiteColorAlignment', p, [1, 0, 0])).value, 0xabcd);
  const missing = { name: `no_such_queue_${process.pid}`, fresh: () => [] };
  assert.strictEqual((await run('PlatenRoll', 'resetCarriageRoundtrip', missing, [])).value, 1001);
  assert.deepStrictEqual((await run('Alignment', 'fetchWhiteColorAlignment', missing, [0, 0])).value, [1001, 0, 0]);
  assert.deepStrictEqual((await run('VRating', 'fetchVRating', missing, [[0]])).value, [1001, []]);
  assert.deepStrictEqual((await run('Humidify', 'fetchHumidifyExtension', missing, [])).value, [1001, 0]);
  assert.deepStrictEqual((await run('Humidify', 'fetchHumidifySchedule', missing, [])).value, [1001, {}]);
  assert.deepStrictEqual((await run('CirculationSchedule', 'fetchCirculationSchedule', missing, [])).value,
    [1001, {}]);
});

test('EEPROM reads: alignment words and V-rating bytes at the host\'s offsets, never past the block', async () => {
  const p = await printer({
    eeprom: {
      '0x8013': { header1: 1, data: '00000000ff38002a80007fff' },
      '0x8016': { header1: 2, data: '7f80ff03' },
    },
  });
  const cases = [
    ['fetchWhiteColorAlignment', [4, 6], [0, -200, 42], ' error=0 tate=-200 yoko=42'],
    ['fetchWhiteColorAlignment', [8, 10], [0, -32768, 32767], ' error=0 tate=-32768 yoko=32767'],
    ['fetchWhiteColorAlignment', [5, 5], [0, 0x3800, 0x3800], ' error=0 tate=14336 yoko=14336'],
    ['fetchWhiteColorAlignment', [10, 11], [1000, 0, 0], ' error=1000 tate=0 yoko=0'],
    ['fetchVRating', [[0, 1, 2, 2]], [0, [127, -128, -1, -1]], ' error=0 v_rates=$[127, -128, -1, -1]'],
    ['fetchVRating', [[]], [0, []], ' error=0 v_rates=$[]'],
    ['fetchVRating', [[3, 4]], [1000, []], ' error=1000 v_rates=$[]'],
  ];
  for (const [method, args, value, rest] of cases) {
    const cls = method === 'fetchVRating' ? 'VRating' : 'Alignment';
    const got = await run(cls, method, p, args);
    const block = cls === 'VRating' ? '00008016' : '00008013';
    assert.deepStrictEqual(got.value, value, `${method}(${JSON.stringify(args)})`);
    assert.deepStrictEqual(got.sent.map((r) => [r.command, r.payload]), [[28, block + zeros(4)]]);
    const operation = cls === 'VRating' ? 'fetch_v_rating' : 'fetch_white_color_alignment';
    assert.deepStrictEqual(got.messages, [`${operation} printer_name=${p.name}${rest}`]);
  }
  // A block the printer does not have: the load's code, no values.
  const q = await printer({ eeprom: {} });
  const [code, tate, yoko] = (await run('Alignment', 'fetchWhiteColorAlignment', q, [0, 0])).value;
  assert.ok(code !== 0 && tate === 0 && yoko === 0, String(code));
  assert.deepStrictEqual((await run('VRating', 'fetchVRating', q, [[0]])).value, [code, []]);
});

test('schedules and the humidifier extension read back what was written', async () => {
  const p = await printer();
  assert.deepStrictEqual((await run('Humidify', 'fetchHumidifyExtension', p, [])).value, [0, 2]);
  await run('Humidify', 'updateHumidifyExtension', p, [3]);
  const extension = await run('Humidify', 'fetchHumidifyExtension', p, []);
  assert.deepStrictEqual(extension.value, [0, 3]);
  assert.deepStrictEqual(extension.messages, [`fetch_humidify_extension printer_name=${p.name} error=0 config=3`]);
  assert.deepStrictEqual(extension.sent.map((r) => r.command), [22, 156]);

  const schedules = week.map((e) => (e.weekday === 1 ? { ...e, startHours: 255, stopMinutes: 255 } : e));
  assert.strictEqual((await run('Humidify', 'updateHumidifySchedule', p, [{ count: 7, schedules }])).value, 0);
  const fetched = await run('Humidify', 'fetchHumidifySchedule', p, []);
  const expected = { 0: '08:00,17:30', 1: ',', 2: '08:00,17:30', 3: '08:00,17:30', 4: '08:00,17:30',
    5: '08:00,17:30', 6: '08:00,17:30' };
  assert.deepStrictEqual(fetched.value, [0, expected]);
  assert.deepStrictEqual(fetched.messages, [
    `fetch_humidify_schedule json=${JSON.stringify(expected)}`,
    `fetch_humidify_schedule printer_name=${p.name} error=0 humidify_schedules={`
      + Object.entries(expected).map(([k, v]) => `"${k}": "${v}"`).join(', ') + '}',
  ]);

  await run('CirculationSchedule', 'updateCirculationSchedule', p, [{ '18:00': true, '06:30': false, '+7:05': true }]);
  const circulation = await run('CirculationSchedule', 'fetchCirculationSchedule', p, []);
  assert.deepStrictEqual(circulation.value, [0, { '06:30': false, '07:05': true, '18:00': true }]);
  assert.deepStrictEqual(circulation.messages, [
    'fetch_circulation_schedule json={"06:30":"normal","07:05":"long","18:00":"long"}',
    `fetch_circulation_schedule printer_name=${p.name} error=0 schedule_map={"06:30": false, "07:05": true, `
      + '"18:00": true}',
  ]);
  await run('CirculationSchedule', 'updateCirculationSchedule', p, [{}]);
  assert.deepStrictEqual((await run('CirculationSchedule', 'fetchCirculationSchedule', p, [])).value, [0, {}]);
});
