// The one worker thread that runs spool jobs' print operations, in order.
// The print system's connection is kept per thread, so every operation of
// the process goes through the same thread and connection. The process's
// exit waits, bounded, for the operation that is running and starts no other.
#ifndef ZT_API_PRINT_OPERATIONS_H
#define ZT_API_PRINT_OPERATIONS_H

#include <functional>
#include <memory>

namespace ztapi {

// What became of one queued operation.
struct PrintOperation;
using PrintTicket = std::shared_ptr<PrintOperation>;

// Queues the operation (true when it handed its job to the print system);
// returns at once. Null when no worker could take it.
PrintTicket SubmitPrintOperation(std::function<bool()> operation);

// Waits for the operation: 1 when it handed its job over, 0 when it ran and
// failed or was never run, -1 when the time ran out first.
int WaitPrintOperation(const PrintTicket &ticket, int timeoutMs);

// Waits until every queued operation has run; false when the time ran out.
bool WaitPrintOperations(int timeoutMs);

// How long a spool job's close and the process's exit wait for an operation.
constexpr int kPrintOperationWaitMs = 30000;

} // namespace ztapi

#endif
