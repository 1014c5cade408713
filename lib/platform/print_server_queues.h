// The queues of the local print server alone (the print core's printer list
// of the local server): one CUPS-Get-Printers request, no network discovery.
#ifndef ZT_PLATFORM_PRINT_SERVER_QUEUES_H
#define ZT_PLATFORM_PRINT_SERVER_QUEUES_H

#include <vector>

#include "print_queues.h"

namespace zt::platform {

// In the server's order; empty when the server cannot be asked.
std::vector<PrintQueue> ListServerPrintQueues();

} // namespace zt::platform

#endif
