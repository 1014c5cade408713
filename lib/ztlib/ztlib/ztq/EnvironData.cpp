// The host environment record carried in the print stream.
#include <cstring>

#include "ZTQEnviron.h"
#include "ZTQVersion.h"
#include "host_facts.h"

ZT_API void GetOSVersion(uint8_t out[4])
{
    if (!out)
        return;
    unsigned major = 0, minor = 0, patch = 0;
    if (!ztplatform::HostOsVersion(&major, &minor, &patch))
        major = minor = patch = 0;
    // The first byte is always 1. The next three take the host version's parts, each cut to 8
    // bits, or zeros when the host reports none.
    out[0] = 1;
    out[1] = static_cast<uint8_t>(major);
    out[2] = static_cast<uint8_t>(minor);
    out[3] = static_cast<uint8_t>(patch);
}

ZT_API void GetCpuID(char out[48])
{
    if (out)
        ztplatform::HostCpuName(out);
}

ZT_API void GetMemory(uint16_t out[3])
{
    if (!out)
        return;
    ztplatform::HostMemory m{0, 0, 0};
    ztplatform::HostMemoryFacts(&m);
    // Byte counts shifted right by 20 give MiB kept in 16 bits, so 8 GiB (8192) fits but 64 GiB
    // (65536) wraps to 0.
    out[0] = static_cast<uint16_t>(m.total >> 20);
    out[1] = static_cast<uint16_t>(m.free >> 20);
    out[2] = static_cast<uint16_t>(m.inUseOrFree >> 20);
}

ZT_API void ZTQ_SUB_OptionToEnvironData(ENVIRON_DATA *env, int bit)
{
    if (!env)
        return;
    GetAppVersion(env->uiVersion, bit);
    GetOSVersion(env->byOSVersion);
    GetCpuID(env->szCpuName);
    GetMemory(env->usMemory);
}

ZT_API void ZTQ_SUB_GetEnvironData(unsigned char *out)
{
    if (!out)
        return;
    ENVIRON_DATA env;
    std::memset(&env, 0, sizeof env);
    GetOSVersion(env.byOSVersion);
    GetCpuID(env.szCpuName);
    GetMemory(env.usMemory);
    // Packs the fields at 0, 4 and 52: four OS bytes, 48 CPU-name bytes, then the memory words in
    // host byte order.
    std::memcpy(out, env.byOSVersion, sizeof env.byOSVersion);
    std::memcpy(out + 4, env.szCpuName, sizeof env.szCpuName);
    std::memcpy(out + 52, env.usMemory, sizeof env.usMemory);
}
