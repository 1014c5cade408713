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

// Where a test takes whatever records came, or checks that none did: a call
// queues its records before its result, so a turn of the event loop after
// the result has delivered them.
const settle = () => new Promise((resolve) => setTimeout(resolve, 50));

module.exports = { recordsReach, settle };
