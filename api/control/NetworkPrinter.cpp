/*
 * Builds the control-port command tables and drives one TCP connection per CNetworkPrinter: Open
 * resolves and connects, Send writes a 12-byte request made by RequestOf, and ReadVerify collects
 * the reply with Read and checks it against the RecvCmdTbl row of the same index. The reply
 * command of each row is the request's plus 0x0100, and its count is the reply buffer size: the
 * 8-byte header plus the length it announces. The socket descriptor is the only state; Close
 * releases it, and Open and the destructor call Close.
 */
#include "NetworkPrinter.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "PrinterQueue.h"
#include "ZTQPrinter.h"

namespace ztctrl {
namespace {

constexpr int kReadLimitMs = 3000; // what six waits of 500 ms for a reply allow

// Packs "@@", then the command and the length big-endian: Row(436, 0x0107, 428) gives 40 40 01 07
// 00 00 01 AC, and 436 is those 8 header bytes plus 428.
constexpr CmdRow Row(uint32_t count, uint16_t command, uint32_t length)
{
    return CmdRow{count,
                  {'@', '@', uint8_t(command >> 8), uint8_t(command), uint8_t(length >> 24), uint8_t(length >> 16),
                   uint8_t(length >> 8), uint8_t(length)}};
}

} // namespace

const CmdRow SendCmdTbl[kCmdRows] = {
    Row(12, 0x0001, 4), Row(12, 0x0002, 4), Row(12, 0x0003, 4), Row(12, 0x0004, 4), Row(12, 0x0005, 4),
    Row(12, 0x0006, 4), Row(12, 0x0007, 4), Row(12, 0x0008, 4), Row(12, 0x0018, 4), Row(12, 0x0019, 4),
};

const CmdRow RecvCmdTbl[kCmdRows] = {
    Row(12, 0x0101, 4), Row(12, 0x0102, 4),    Row(12, 0x0103, 4), Row(12, 0x0104, 4),    Row(12, 0x0105, 4),
    Row(12, 0x0106, 4), Row(436, 0x0107, 428), Row(12, 0x0108, 4), Row(800, 0x0118, 792), Row(32, 0x0119, 24),
};

void RequestOf(size_t row, uint8_t out[12])
{
    std::memcpy(out, SendCmdTbl[row].header, 8);
    // Bytes 8 to 11 are the four payload bytes that the length field 4 announces.
    std::memset(out + 8, 0, 4);
}

std::string HostPart(const char *address)
{
    return ztq::HostOfAddress(address ? address : "");
}

int CNetworkPrinter::Open(const char *address, long port)
{
    // A second Open releases the earlier connection first.
    Close();
    if (address == nullptr || !ZTQ_IsOnlineAddress(address))
        return -3;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    // The port range is checked before any lookup; only the first IPv4 result is used, and
    // sockaddr_in is the size AF_INET returns.
    if (port < 0 || port > 65535 || getaddrinfo(address, nullptr, &hints, &found) != 0 || found == nullptr)
        return -4;
    sockaddr_in to{};
    std::memcpy(&to, found->ai_addr, sizeof to);
    freeaddrinfo(found);
    to.sin_port = htons(uint16_t(port));
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -4;
    if (connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0) {
        close(fd);
        return -5;
    }
    fd_ = fd;
    return 0;
}

void CNetworkPrinter::Close()
{
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

long CNetworkPrinter::Send(const uint8_t *data, size_t size)
{
    if (fd_ < 0)
        return -1;
    // MSG_NOSIGNAL turns a write to a closed connection into -1 instead of a SIGPIPE; callers
    // treat only a negative count as failure.
    return long(send(fd_, data, size, MSG_NOSIGNAL));
}

// A reply split over several packets is collected whole: one receive would
// take only what had arrived.
int CNetworkPrinter::Read(uint8_t *buffer, uint32_t *size)
{
    if (fd_ < 0 || buffer == nullptr || size == nullptr)
        return -1;
    using Clock = std::chrono::steady_clock;
    // One deadline covers every wait, so a reply arriving in pieces gets 3000 ms in all, not 3000
    // ms per piece.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kReadLimitMs);
    uint32_t got = 0;
    while (got < *size) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd p{fd_, POLLIN, 0};
        const int ready = poll(&p, 1, int(left));
        if (ready < 0 && errno != EINTR)
            return -1;
        // A timeout or an interrupted poll goes back to the top, where the remaining time is
        // computed again and a spent deadline ends the loop.
        if (ready <= 0)
            continue;
        const ssize_t r = recv(fd_, buffer + got, *size - got, 0);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            break; // the printer closed: what came is the reply
        got += uint32_t(r);
    }
    if (got == 0)
        return -1;
    *size = got;
    return 0;
}

int CNetworkPrinter::ReadVerify(const uint8_t *expected, uint32_t length, uint8_t *buffer, uint32_t size)
{
    uint32_t got = size;
    const int r = Read(buffer, &got);
    if (r != 0)
        return r;
    // Widening to 64 bits keeps length + 4 from wrapping; the buffer must hold the header and a
    // four-byte status word after it.
    if (uint64_t(length) + 4 > size || std::memcmp(buffer, expected, length) != 0)
        return -12;
    // A reply shorter than its header promised would leave zeros that
    // read as the printer's values.
    if (got < size)
        return -12;
    // With an 8-byte header this is buffer[11], the last byte of the word after the header.
    if (buffer[length + 3] != 0)
        return -13;
    return 0;
}

} // namespace ztctrl
