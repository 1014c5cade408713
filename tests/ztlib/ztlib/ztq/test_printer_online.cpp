// The ICMP on-line test against loopback, and its time-out inside a network
// namespace of our own whose loopback does not answer echo requests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "PrinterQueue.h"
#include "ZTQPrinter.h"

namespace {

bool HasIpv6Loopback() {
    int fd = socket(AF_INET6, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    bool ok = bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

TEST(PrinterOnline, LoopbackAnswers) {
    EXPECT_EQ(ZTQ_IsOnlineAddress("127.0.0.1"), 1);
    EXPECT_EQ(ZTQ_IsOnlineAddress("127.0.0.77"), 1);
    if (HasIpv6Loopback()) {
        EXPECT_EQ(ZTQ_IsOnlineAddress("::1"), 1);
    }
}

// A queue's device URI may name a port; the echo request goes to its host.
TEST(PrinterOnline, QueueAddressWithPortAnswers) {
    zt::platform::PrintQueue q;
    q.id = "net510";
    q.deviceUri = "socket://127.0.0.1:9100";
    EXPECT_TRUE(ztq::PrinterIsOnline(q));
    if (HasIpv6Loopback()) {
        q.deviceUri = "ipp://[::1]:631/ipp/print";
        EXPECT_TRUE(ztq::PrinterIsOnline(q));
    }
    const struct {
        const char *address, *host;
    } cases[] = {
        {"10.0.0.5:9100", "10.0.0.5"}, {"10.0.0.5", "10.0.0.5"}, {"[fe80::1]:631", "fe80::1"},
        {"fe80::1", "fe80::1"},        {"printer.local:631", "printer.local"}, {"", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(ztq::HostOfAddress(c.address), c.host) << c.address;
}

TEST(PrinterOnline, NoAddressIsOffline) {
    EXPECT_EQ(ZTQ_IsOnlineAddress(""), 0);
    EXPECT_EQ(ZTQ_IsOnlineAddress(nullptr), 0);
}

bool WriteSysctl(const char *path, const char *value) {
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = write(fd, value, strlen(value)) == static_cast<ssize_t>(strlen(value));
    close(fd);
    return ok;
}

bool LoopbackUp() {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ioctl(fd, SIOCGIFFLAGS, &ifr) == 0;
    ifr.ifr_flags |= IFF_UP;
    ok = ok && ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
    close(fd);
    return ok;
}

// Child exit codes: 0 all as expected, 77 no namespace, others a failed step.
int InSilentNamespace() {
    if (unshare(CLONE_NEWNET) != 0) return 77;
    if (!LoopbackUp()) return 2;
    if (ZTQ_IsOnlineAddress("127.0.0.1") != 1) return 3;  // answers while echo is on
    if (!WriteSysctl("/proc/sys/net/ipv4/icmp_echo_ignore_all", "1")) return 4;
    auto t0 = std::chrono::steady_clock::now();
    if (ZTQ_IsOnlineAddress("127.0.0.1") != 0) return 5;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    if (ms < 900 || ms > 5000) return 6;  // waited its one second (a busy machine adds to it)
    if (HasIpv6Loopback() && WriteSysctl("/proc/sys/net/ipv6/icmp/echo_ignore_all", "1") &&
        ZTQ_IsOnlineAddress("::1") != 0)
        return 7;
    return 0;
}

TEST(PrinterOnline, SilentTargetTimesOut) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(InSilentNamespace());
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot make a network namespace (needs root)";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed step " << WEXITSTATUS(status);
}

}  // namespace
