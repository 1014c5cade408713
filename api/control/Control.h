// The two roads of ZTControlPrinter and the status export's readers, for the
// tests and the other export calls of this folder.
#ifndef ZT_API_CONTROL_CONTROL_H
#define ZT_API_CONTROL_CONTROL_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ztctrl {

int ZTOperatePrinter(const char *printer, int operation, int value);
int ZTConfigurePrinter(const char *printer, int index);

// 0, -1 (no printer), -2 (request / status fetch), -3 (reply / ink versions).
int ZTGetStatusUSB(const char *printer, std::vector<uint8_t> &status, std::vector<uint8_t> &inkVersions);
int ZTGetStatusLAN(const char *address, std::vector<uint8_t> &status, std::vector<uint8_t> &inkVersions);
void AnalyzeInkVersion(std::vector<uint8_t> &inkVersions, const uint8_t *data, size_t size);

} // namespace ztctrl

#endif
