// The one worker thread that runs spool jobs' print operations, in order.
// The print system's connection is kept per thread, so every operation of
// the process goes through the same thread and connection.
//
// What becomes of an operation is decided in one place, with a bound: the
// close of its job waits for it, and so does the process's exit for every
// operation still queued. An operation that is not handed over within the
// bound never prints later: one not started is dropped, and one running has
// the job it made cancelled in the print system (the job is held there until
// the operation asks whether it is still wanted). A child made by fork starts
// with an empty queue of its own.
#ifndef ZT_API_PRINT_OPERATIONS_H
#define ZT_API_PRINT_OPERATIONS_H

#include <functional>
#include <memory>

namespace ztapi {

// What became of one queued operation.
struct PrintOperation;
using PrintTicket = std::shared_ptr<PrintOperation>;

// Asked by a running operation once the print system holds its whole job:
// true when the job is still wanted (it is released to print), false when
// its wait is over (the operation cancels the job). Asked at most once.
using StillWanted = std::function<bool()>;

// An operation: true when it handed its job to the print system.
using PrintOperationFn = std::function<bool(const StillWanted &)>;

// Queues the operation and returns at once. Null when no worker could take
// it (none could be started, or the process is ending): it never runs.
PrintTicket SubmitPrintOperation(PrintOperationFn operation);

// Waits for the operation: 1 when it handed its job over, 0 when it failed,
// or did not finish within the time and never will print (an operation not
// started is dropped; one running cancels its job).
int FinishPrintOperation(const PrintTicket &ticket, int timeoutMs);

// Waits until every queued operation has run; false when the time ran out.
bool WaitPrintOperations(int timeoutMs);

// How long a spool job's close and the process's exit wait for operations.
constexpr int kPrintOperationWaitMs = 30000;

// The bound in use: kPrintOperationWaitMs unless a test shortened it. Not
// exported; only code linked with this library sets it.
int PrintOperationWaitMs();
void SetPrintOperationWaitMs(int ms);

} // namespace ztapi

#endif
