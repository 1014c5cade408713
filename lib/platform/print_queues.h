// The print system's list of local print queues (libcups destinations),
// standing in for the host's printer list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zt::platform {

struct PrintQueue {
    std::string id;           // the queue's own name in the print system
    std::string name;         // what users see: printer-info, else the id
    std::string deviceUri;    // empty when the queue has none
    std::string makeAndModel; // "printer-make-and-model", else "ppd", else empty
    bool remote = false;      // shared from another host
};

// Local queues in the print system's order; empty when it cannot be reached.
std::vector<PrintQueue> ListPrintQueues();

// The first queue whose shown name equals name byte for byte; failing that,
// the first whose id does.
std::optional<PrintQueue> FindPrintQueue(const std::vector<PrintQueue> &queues, std::string_view name);
std::optional<PrintQueue> FindPrintQueue(std::string_view name);

} // namespace zt::platform
