// The print API's own client of the network control port (TCP 48001): a
// 12-byte request ("@@", big-endian command, length 4, four zero bytes) and
// one reply frame whose 8-byte header must be the expected one.
#ifndef ZT_API_CONTROL_NETWORKPRINTER_H
#define ZT_API_CONTROL_NETWORKPRINTER_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace ztctrl {

constexpr long kControlPort = 48001;

// One row of the command tables: a byte count and an 8-byte frame header.
struct CmdRow {
    uint32_t count;
    uint8_t header[8];
};

// Rows 0 to 7 are the configuration commands, then status and ink versions.
enum : size_t { kRowStatus = 8, kRowInkVersions = 9, kCmdRows = 10 };
extern const CmdRow SendCmdTbl[kCmdRows]; // request headers, count 12
extern const CmdRow RecvCmdTbl[kCmdRows]; // expected reply headers, count = receive buffer

// The 12 request bytes of a row.
void RequestOf(size_t row, uint8_t out[12]);

// The host of a queue's address without the port a device URI may carry.
std::string HostPart(const char *address);

class CNetworkPrinter {
public:
    CNetworkPrinter() = default;
    ~CNetworkPrinter() { Close(); }
    CNetworkPrinter(const CNetworkPrinter &) = delete;
    CNetworkPrinter &operator=(const CNetworkPrinter &) = delete;

    // 0; -3 the address does not answer; -4 no socket; -5 no connection.
    int Open(const char *address, long port);
    void Close();
    // The whole buffer in one send: the count sent, or -1.
    long Send(const uint8_t *data, size_t size);
    // Receives until *size bytes are there, the printer closes or the time
    // limit passes; 0 with the count in *size, or -1 when nothing came.
    int Read(uint8_t *buffer, uint32_t *size);
    // Read, then the first `length` bytes must equal `expected` (-12) and
    // the last byte of the status word after them must be 0 (-13).
    int ReadVerify(const uint8_t *expected, uint32_t length, uint8_t *buffer, uint32_t size);

private:
    int fd_ = -1;
};

} // namespace ztctrl

#endif
