// The print system's state of one of its queues, asked by IPP
// (Get-Printer-Attributes "printer-state-reasons" on the local scheduler).
#ifndef ZT_PLATFORM_PRINTER_STATE_H
#define ZT_PLATFORM_PRINTER_STATE_H

#include <string>
#include <vector>

namespace ztplat {

// The queue's state reasons. False when there is no answer or the answer
// holds no "printer-state-reasons" keyword attribute.
bool GetPrinterStateReasons(const std::string &queueId, std::vector<std::string> &reasons);

} // namespace ztplat

#endif
