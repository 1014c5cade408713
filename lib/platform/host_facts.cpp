/*
 * Reads kernel, processor and memory facts of the host from uname, CPUID and /proc. Each fetcher
 * has a parser beside it (ParseOsRelease, ParseMeminfo) that works on given text, so parsing can
 * be tried without the host; the fetchers only obtain the text and pass it on.
 */
#include "host_facts.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace ztplatform {

bool ParseOsRelease(const char *release, unsigned *major, unsigned *minor, unsigned *patch)
{
    unsigned v[3] = {0, 0, 0};
    const char *p = release ? release : "";
    int n = 0;
    // Reads up to three dot-separated decimal numbers and stops at the first other character:
    // "6.1.0-18-amd64" gives 6, 1, 0 and "5.15" gives 5, 15, 0.
    while (n < 3 && *p >= '0' && *p <= '9') {
        char *end = nullptr;
        unsigned long x = std::strtoul(p, &end, 10);
        // A component above 32 bits is clamped to 0xFFFFFFFF rather than wrapped.
        v[n++] = static_cast<unsigned>(x > 0xFFFFFFFFul ? 0xFFFFFFFFul : x);
        p = end;
        if (*p != '.')
            break;
        ++p;
    }
    // A text not starting with a digit leaves the outputs untouched.
    if (n == 0)
        return false;
    *major = v[0];
    *minor = v[1];
    *patch = v[2];
    return true;
}

bool HostOsVersion(unsigned *major, unsigned *minor, unsigned *patch)
{
    struct utsname u;
    if (uname(&u) != 0)
        return false;
    return ParseOsRelease(u.release, major, minor, patch);
}

void HostCpuName(char out[48])
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned a, b, c, d;
    // Leaf 0x80000000 reports the highest extended leaf; the brand string needs leaves up to
    // 0x80000004, each giving 16 bytes across four registers.
    if (__get_cpuid(0x80000000u, &a, &b, &c, &d) && a >= 0x80000004u) {
        unsigned regs[12];
        for (unsigned leaf = 0; leaf < 3; ++leaf)
            __get_cpuid(0x80000002u + leaf, &regs[4 * leaf], &regs[4 * leaf + 1], &regs[4 * leaf + 2],
                        &regs[4 * leaf + 3]);
        std::memcpy(out, regs, 48);
        return;
    }
    // The vendor string's register order is EBX, EDX, ECX; only the first 12 bytes of out are
    // written then, and none when CPUID fails.
    if (__get_cpuid(0, &a, &b, &c, &d)) {
        std::memcpy(out, &b, 4);
        std::memcpy(out + 4, &d, 4);
        std::memcpy(out + 8, &c, 4);
    }
#else
    // No brand instruction: the kernel's processor text stands for it.
    std::string name;
    if (FILE *f = std::fopen("/proc/cpuinfo", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            // The first line starting with "model name" or "Hardware" and holding a colon gives
            // the text after the colon.
            if (std::strncmp(line, "model name", 10) == 0 || std::strncmp(line, "Hardware", 8) == 0) {
                const char *colon = std::strchr(line, ':');
                if (colon) {
                    name = colon + 1;
                    break;
                }
            }
        }
        std::fclose(f);
    }
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
        name.erase(0, 1);
    while (!name.empty() && (name.back() == '\n' || name.back() == ' '))
        name.pop_back();
    if (name.empty()) {
        struct utsname u;
        if (uname(&u) == 0)
            name = u.machine;
    }
    // A name of 48 bytes or more fills out with no terminating zero.
    std::memset(out, 0, 48);
    std::memcpy(out, name.data(), name.size() < 48 ? name.size() : 48);
#endif
}

bool ParseMeminfo(const char *text, HostMemory *out)
{
    if (!text || !out)
        return false;
    uint64_t total = 0, freeKb = 0, active = 0, inactive = 0, unevictable = 0;
    bool haveTotal = false, haveFree = false;
    const char *p = text;
    while (*p) {
        const char *eol = std::strchr(p, '\n');
        size_t len = eol ? size_t(eol - p) : std::strlen(p);
        std::string line(p, len);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string key = line.substr(0, colon);
            // strtoull skips the spaces after the colon and stops at the " kB" unit; a repeated
            // key keeps its last value.
            uint64_t kb = std::strtoull(line.c_str() + colon + 1, nullptr, 10);
            if (key == "MemTotal") {
                total = kb;
                haveTotal = true;
            } else if (key == "MemFree") {
                freeKb = kb;
                haveFree = true;
            } else if (key == "Active")
                active = kb;
            else if (key == "Inactive")
                inactive = kb;
            else if (key == "Unevictable")
                unevictable = kb;
        }
        p += len;
        if (*p == '\n')
            ++p;
    }
    // Active, Inactive and Unevictable may be absent and then count as 0.
    if (!haveTotal || !haveFree)
        return false;
    // Figures are in KiB; a sum cannot overflow 64 bits for any real machine,
    // but keep it saturating for a forged text.
    auto bytes = [](uint64_t kb) { return kb > (UINT64_MAX >> 10) ? UINT64_MAX : kb << 10; };
    out->total = bytes(total);
    out->free = bytes(freeKb);
    // Example: MemFree 1000, Active 2000, Inactive 500 and Unevictable 0 give 3500 KiB, stored as
    // 3584000 bytes.
    uint64_t sum = freeKb;
    for (uint64_t x : {active, inactive, unevictable})
        sum = sum > UINT64_MAX - x ? UINT64_MAX : sum + x;
    out->inUseOrFree = bytes(sum);
    return true;
}

bool HostMemoryFacts(HostMemory *out)
{
    FILE *f = std::fopen("/proc/meminfo", "re");
    if (!f)
        return false;
    std::string text;
    char buf[4096];
    size_t n;
    // Reading stops at end of file or once the text has reached 1 MiB.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < (1u << 20))
        text.append(buf, n);
    std::fclose(f);
    return ParseMeminfo(text.c_str(), out);
}

} // namespace ztplatform
