// Log records reach the callback through a weak channel of their own, not
// with the call's result: a test waits for the records it expects, with a
// bound.
'use strict';

async function recordsReach(records, count, ms = 30000) {
  const until = Date.now() + ms;
  while (records.length < count) {
    if (Date.now() > until) throw new Error(`${records.length} of ${count} log records after ${ms} ms`);
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}

// Waits until the records of every call settled so far have come, when
// their number is not known: `mark()` makes a call that sends a record of
// its own, known by `isMark(record)`. The channel delivers records in the
// order they were queued, and a call queues its records before its result,
// so once the mark's has come those before it are all there. The mark's
// record is taken out.
async function recordsBefore(records, mark, isMark, ms = 30000) {
  await mark();
  const until = Date.now() + ms;
  for (;;) {
    const at = records.findIndex(isMark);
    if (at >= 0) {
      records.splice(at, 1);
      return;
    }
    if (Date.now() > until) throw new Error(`no mark among ${records.length} log records after ${ms} ms`);
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}

// Where a test takes whatever records came, or checks that none did: a call
// queues its records before its result, so a turn of the event loop after
// the result has delivered them.
const settle = () => new Promise((resolve) => setTimeout(resolve, 50));

module.exports = { recordsReach, recordsBefore, settle };
