// The one worker thread that runs spool jobs' print operations, in order.
// The print system's connection is kept per thread, so every operation of
// the process goes through the same thread and connection.
#ifndef ZT_API_PRINT_OPERATIONS_H
#define ZT_API_PRINT_OPERATIONS_H

#include <functional>

namespace ztapi {

// Queues the operation; returns at once.
void SubmitPrintOperation(std::function<void()> operation);

// Waits until every queued operation has run; false when the time ran out.
bool WaitPrintOperations(int timeoutMs);

} // namespace ztapi

#endif
