// Facts about the host for the environment record, from Linux sources.
#ifndef ZT_PLATFORM_HOST_FACTS_H
#define ZT_PLATFORM_HOST_FACTS_H

#include <cstdint>

namespace ztplatform {

// Kernel release numbers from uname ("6.1.0-18-amd64" gives 6, 1, 0);
// false when there are none.
bool HostOsVersion(unsigned *major, unsigned *minor, unsigned *patch);
// Release numbers of a kernel release text, as above.
bool ParseOsRelease(const char *release, unsigned *major, unsigned *minor, unsigned *patch);

// The processor's brand string into out[48]: CPUID leaves 0x80000002..4 on
// x86, the vendor string (leaf 0) into the first 12 bytes when those are
// missing; elsewhere the "model name" of /proc/cpuinfo, or the machine name.
void HostCpuName(char out[48]);

struct HostMemory {
    uint64_t total; // bytes
    uint64_t free;
    uint64_t inUseOrFree; // free + active + inactive + unevictable
};
// From /proc/meminfo (or the text given); false when it is unreadable.
bool HostMemoryFacts(HostMemory *out);
bool ParseMeminfo(const char *text, HostMemory *out);

} // namespace ztplatform

#endif
