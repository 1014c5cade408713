// On-line tests: one ICMP echo for a networked printer, the print system's
// state reasons for a local one.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "PrinterQueue.h"
#include "printer_state.h"

namespace ztq {
namespace {

constexpr size_t kEchoSize = 28; // 8-byte header and 20 zero bytes
// A longer datagram is cut to this size by recvfrom; only its header bytes are read.
constexpr size_t kReceiveSize = 1518;
// One deadline for the whole wait, not for each message received.
constexpr int kWaitMs = 1000;
constexpr int kMaxMessages = 64; // other ICMP traffic seen while waiting

// One's-complement sum of big-endian 16-bit words, with an odd last byte taken as the high byte.
// For an echo request whose only non-zero byte is 8, the sum is 0x0800 and the result is 0xF7FF.
uint16_t InternetChecksum(const uint8_t *p, size_t n)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < n; i += 2)
        sum += static_cast<uint32_t>(p[i] << 8 | p[i + 1]);
    if (n & 1)
        sum += static_cast<uint32_t>(p[n - 1] << 8);
    // Carries are folded back in, e.g. 0x1FFFE becomes 0xFFFF.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

// A datagram ICMP socket needs no privilege where the system allows it;
// otherwise a raw one (as root).
int OpenIcmpSocket(int family, bool &raw)
{
    const int proto = family == AF_INET ? static_cast<int>(IPPROTO_ICMP) : static_cast<int>(IPPROTO_ICMPV6);
    raw = false;
    int fd = socket(family, SOCK_DGRAM | SOCK_CLOEXEC, proto);
    if (fd >= 0)
        return fd;
    // Only when the datagram socket is refused is a raw one tried; `raw` then tells IsReply that
    // IPv4 messages arrive with their IP header.
    fd = socket(family, SOCK_RAW | SOCK_CLOEXEC, proto);
    if (fd < 0)
        return -1;
    raw = true;
    // Lets only echo replies reach the raw IPv6 socket. A failing setsockopt is ignored, since
    // IsReply checks the type anyway.
    if (family == AF_INET6) {
        icmp6_filter filter;
        ICMP6_FILTER_SETBLOCKALL(&filter);
        ICMP6_FILTER_SETPASS(ICMP6_ECHO_REPLY, &filter);
        setsockopt(fd, IPPROTO_ICMPV6, ICMP6_FILTER, &filter, sizeof filter);
    }
    return fd;
}

// A reply is matched by source address and type only; identifier and sequence are not compared.
bool IsReply(const uint8_t *msg, size_t len, bool raw, const sockaddr_storage &from, const sockaddr_storage &target)
{
    if (target.ss_family == AF_INET) {
        if (from.ss_family != AF_INET)
            return false;
        // Both addresses stay in network byte order, as does the header source that IcmpV4IsReply
        // copies with memcpy.
        uint32_t src = reinterpret_cast<const sockaddr_in &>(from).sin_addr.s_addr;
        uint32_t dst = reinterpret_cast<const sockaddr_in &>(target).sin_addr.s_addr;
        return IcmpV4IsReply(msg, len, raw, src, dst);
    }
    // ICMPv6 sockets never pass the IP header; the source comes with the message.
    if (from.ss_family != AF_INET6 || len < 1 || msg[0] != ICMP6_ECHO_REPLY)
        return false;
    const auto &f = reinterpret_cast<const sockaddr_in6 &>(from);
    const auto &t = reinterpret_cast<const sockaddr_in6 &>(target);
    return std::memcmp(&f.sin6_addr, &t.sin6_addr, sizeof f.sin6_addr) == 0;
}

} // namespace

// With an IP header, its length is the low nibble times 4: 0x45 gives 20, so the ICMP type is read
// at byte 20, the source at bytes 12..15 and the protocol at byte 9. The header must leave at
// least one byte after it. Without a header, the socket's sender address is checked instead.
bool IcmpV4IsReply(const uint8_t *msg, size_t len, bool withIpHeader, uint32_t socketSource, uint32_t target)
{
    size_t off = 0;
    if (withIpHeader) {
        if (len < 20)
            return false;
        size_t headerLen = static_cast<size_t>(msg[0] & 0x0F) * 4;
        if (headerLen < 20 || headerLen >= len)
            return false;
        uint32_t src;
        std::memcpy(&src, msg + 12, 4);
        if (src != target || msg[9] != IPPROTO_ICMP)
            return false;
        off = headerLen;
    } else if (socketSource != target) {
        return false;
    }
    // Type 0 is an echo reply; our own request seen on loopback has type 8 and fails.
    return len > off && msg[off] == 0; // echo reply
}

bool PrinterIsOnlineLAN(const char *address)
{
    if (!address || !*address)
        return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo *res = nullptr;
    // Only the first resolved address is tried.
    if (getaddrinfo(address, nullptr, &hints, &res) != 0 || !res)
        return false;
    sockaddr_storage target{};
    // The copy is clamped to the size of sockaddr_storage.
    std::memcpy(&target, res->ai_addr, res->ai_addrlen < sizeof target ? res->ai_addrlen : sizeof target);
    socklen_t targetLen = res->ai_addrlen;
    freeaddrinfo(res);
    if (target.ss_family != AF_INET && target.ss_family != AF_INET6)
        return false;

    bool raw = false;
    int fd = OpenIcmpSocket(target.ss_family, raw);
    if (fd < 0)
        return false;

    uint8_t echo[kEchoSize] = {};
    echo[0] = target.ss_family == AF_INET ? 8 : 128; // echo request; code, id, sequence 0
    // The checksum is taken while bytes 2 and 3 are still zero, then stored big-endian.
    uint16_t sum = InternetChecksum(echo, sizeof echo);
    echo[2] = static_cast<uint8_t>(sum >> 8);
    echo[3] = static_cast<uint8_t>(sum);

    bool online = false;
    // A failed or short send counts as off-line.
    if (sendto(fd, echo, sizeof echo, 0, reinterpret_cast<sockaddr *>(&target), targetLen) ==
        static_cast<ssize_t>(sizeof echo)) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        uint8_t buf[kReceiveSize];
        // Other ICMP messages (our own request on loopback, other hosts'
        // replies on a raw socket) are passed over until the second is up.
        for (int i = 0; i < kMaxMessages && !online; ++i) {
            // The time left is recomputed each round, so unrelated messages cannot stretch the
            // wait past one second.
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p{fd, POLLIN, 0};
            // A timeout or a poll error ends the wait as off-line.
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
                break;
            sockaddr_storage from{};
            socklen_t fromLen = sizeof from;
            ssize_t n = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr *>(&from), &fromLen);
            if (n <= 0)
                break;
            // A message that is not the reply loops again, for at most kMaxMessages rounds.
            online = IsReply(buf, static_cast<size_t>(n), raw, from, target);
        }
    }
    close(fd);
    return online;
}

// Unreadable state reasons count as off-line, and an empty list as on-line.
bool PrinterIsOnlineUSB(const std::string &queueId)
{
    std::vector<std::string> reasons;
    if (!ztplat::GetPrinterStateReasons(queueId, reasons))
        return false;
    for (const std::string &r : reasons)
        if (r == "paused" || r == "offline-report")
            return false;
    return true;
}

// Examples: "[fe80::1]:631" gives "fe80::1", "printer.local:631" gives "printer.local", and
// "fe80::1" is returned unchanged. A bracket that is never closed leaves the text as it is.
std::string HostOfAddress(const std::string &address)
{
    if (!address.empty() && address.front() == '[') {
        const size_t close = address.find(']');
        return close == std::string::npos ? address : address.substr(1, close - 1);
    }
    // One colon is a port; more make a bare IPv6 literal.
    const size_t colon = address.find(':');
    if (colon != std::string::npos && address.find(':', colon + 1) == std::string::npos)
        return address.substr(0, colon);
    return address;
}

// A queue with no network address is judged by its print-system state; otherwise its host part is
// sent one echo request.
bool PrinterIsOnline(const zt::platform::PrintQueue &q)
{
    std::string address = PrinterGetAddress(q);
    return address.empty() ? PrinterIsOnlineUSB(q.id) : PrinterIsOnlineLAN(HostOfAddress(address).c_str());
}

} // namespace ztq

ZT_API int ZTQ_IsOnlineAddress(const char *address)
{
    return ztq::PrinterIsOnlineLAN(address) ? 1 : 0;
}
