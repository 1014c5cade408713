// A print operation that carries only print settings, standing in for the
// system print service's print operation of an empty view: a job with the
// settings as job options and a one-pixel raster page as its document.
#ifndef ZT_PLATFORM_PRINT_OPERATION_H
#define ZT_PLATFORM_PRINT_OPERATION_H

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ztplat {

using PrintSettings = std::vector<std::pair<std::string, std::string>>;

// Submits the job to the queue (its id in the print system) on this thread's
// connection; the job's number, or 0 when the print system refused it (a job
// whose document failed is cancelled). With `keep`, the job is held in the
// print system until its document is whole, then released when keep() is
// true and cancelled when it is false (0 then); keep is asked once, and only
// for a whole job.
int RunSettingsJob(const std::string &queueId, const std::string &title, const PrintSettings &settings,
                   const std::function<bool()> &keep = nullptr);

// Writes bytes into the document this thread is sending to a queue; true when
// the print system took them.
bool WriteCurrentDocument(const void *data, size_t len);

} // namespace ztplat

#endif
