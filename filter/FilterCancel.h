// The end of a job CUPS cancels (SIGTERM): the band loops stop at the next
// band, what was written goes out and the filter ends with 0, within a bound
// whatever its output does (a backend that no longer reads keeps a writing
// thread blocked for good). A file-output queue's print file that was not
// handed over goes with the job.
#ifndef ZT_FILTER_CANCEL_H
#define ZT_FILTER_CANCEL_H

#include <csignal>

namespace ztfilter {

// Seconds from the cancel to the end, whatever still runs.
constexpr unsigned kCancelBoundSeconds = 5;

// Set by the SIGTERM handler; the inputs stop at the next band.
extern volatile sig_atomic_t cancelled;

// Catches CUPS's cancel. Without SA_RESTART: a wait in a system call
// returns at the signal. A second SIGTERM, or the bound, ends the filter at
// once.
void CatchCancel();

// Ends a cancelled job: what was written goes out, the unfinished print
// file goes, the process ends with 0.
[[noreturn]] void EndCancelled();

// Ends the job as cancelled when it is: a failure on a cancel's way (a
// write the signal interrupted) is the cancel's.
void StopIfCancelled();

// The print file being written for the viewer (copied; null: none, it was
// handed over): a job that ends without handing it over removes it.
void SetUnfinishedFile(const char *path);
// Removes that print file, if any; safe in a signal handler.
void DiscardUnfinishedFile();

} // namespace ztfilter

#endif
