// Log records reach the callback through a weak channel of their own, not
// with the call's result: a test waits for the records it expects, with a
// bound.
'use strict';

// Polls until `done()` is true; past `ms` it throws with `why()`.
async function until(done, why, ms) {
  const end = Date.now() + ms;
  while (!done()) {
    if (Date.now() > end) throw new Error(`${why()} after ${ms} ms`);
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}

async function recordsReach(records, count, ms = 30000) {
  await until(() => records.length >= count, () => `${records.length} of ${count} log records`, ms);
}

// Waits until the records of every call settled so far have come, when
// their number is not known: `mark()` makes a call that sends a record of
// its own, known by `isMark(record)`. The channel delivers records in the
// order they were queued, and a call queues its records before its result,
// so once the mark's has come those before it are all there. The mark's
// record is taken out.
async function recordsBefore(records, mark, isMark, ms = 30000) {
  await mark();
  await until(() => records.some(isMark), () => `no mark among ${records.length} log records`, ms);
  records.splice(records.findIndex(isMark), 1);
}

// Where a test takes whatever records came, or checks that none did: a call
// queues its records before its result, so a turn of the event loop after
// the result has delivered them.
const settle = () => new Promise((resolve) => setTimeout(resolve, 50));

module.exports = { recordsReach, recordsBefore, settle };
