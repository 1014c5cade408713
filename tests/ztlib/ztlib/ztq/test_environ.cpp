// The host environment record and its host facts.
#include <gtest/gtest.h>

#include <cstring>

#include "ZTQEnviron.h"
#include "ZTQVersion.h"
#include "host_facts.h"

// The output pointers start at 9, so a parse that wrote nothing would fail the expectations below.
TEST(HostFacts, KernelRelease)
{
    unsigned a = 9, b = 9, c = 9;
    // Only the first three numbers count and the text from the dash on is ignored, giving 6, 1 and
    // 0.
    ASSERT_TRUE(ztplatform::ParseOsRelease("6.1.0-18-amd64", &a, &b, &c));
    EXPECT_EQ(a, 6u);
    EXPECT_EQ(b, 1u);
    EXPECT_EQ(c, 0u);
    // With only two numbers, the third is reported as 0.
    ASSERT_TRUE(ztplatform::ParseOsRelease("5.15", &a, &b, &c));
    EXPECT_EQ(c, 0u);
    // Text without numbers fails, and so does a null pointer.
    EXPECT_FALSE(ztplatform::ParseOsRelease("unknown", &a, &b, &c));
    EXPECT_FALSE(ztplatform::ParseOsRelease(nullptr, &a, &b, &c));
}

TEST(HostFacts, Meminfo)
{
    ztplatform::HostMemory m;
    ASSERT_TRUE(ztplatform::ParseMeminfo("MemTotal:       16384000 kB\nMemFree:          1024000 kB\n"
                                         "MemAvailable:    8000000 kB\nActive:           2048000 kB\n"
                                         "Inactive:         512000 kB\nUnevictable:        1024 kB\n",
                                         &m));
    // The values are in kB and come back in bytes, shifted left by 10: 16384000 kB gives
    // 16777216000.
    EXPECT_EQ(m.total, 16384000ull << 10);
    EXPECT_EQ(m.free, 1024000ull << 10);
    // inUseOrFree adds MemFree, Active, Inactive and Unevictable but leaves out MemAvailable:
    // 3585024 kB here.
    EXPECT_EQ(m.inUseOrFree, (1024000ull + 2048000 + 512000 + 1024) << 10);
    // MemTotal on its own is not enough to succeed.
    EXPECT_FALSE(ztplatform::ParseMeminfo("MemTotal: 5 kB\n", &m));
    EXPECT_FALSE(ztplatform::ParseMeminfo("", &m));
    // Numbers too large for 64 bits still parse, and the sum stops at UINT64_MAX instead of
    // wrapping.
    ASSERT_TRUE(ztplatform::ParseMeminfo("MemTotal: 99999999999999999999999 kB\nMemFree: 1\nActive: "
                                         "18446744073709551615\n",
                                         &m));
    EXPECT_EQ(m.inUseOrFree, UINT64_MAX);
}

TEST(Environ, FillsTheHostFields)
{
    ENVIRON_DATA env;
    // The record is zeroed first, then byKind and uiVersion[0] are preset to show that the fill
    // keeps them.
    std::memset(&env, 0, sizeof env);
    env.byKind = 4;
    env.uiVersion[0] = 0x01000000;
    env.uiVersion[1] = 0xFFFFFFFFu;
    ZTQ_SUB_OptionToEnvironData(&env, 32);
    EXPECT_EQ(env.byKind, 4);
    EXPECT_EQ(env.uiVersion[0], 0x01000000u);
    EXPECT_EQ(env.uiVersion[1], 0u);  // bit 32 has no library
    EXPECT_EQ(env.byOSVersion[0], 1);
    EXPECT_NE(env.szCpuName[0], 0);
    EXPECT_GT(env.usMemory[0], 0);

    // The four bytes past the short form are set to 0xEE, so any write beyond
    // ZTQ_ENVIRON_SHORT_SIZE shows up.
    unsigned char shortForm[ZTQ_ENVIRON_SHORT_SIZE + 4];
    std::memset(shortForm, 0xEE, sizeof shortForm);
    ZTQ_SUB_GetEnvironData(shortForm);
    // The short form begins with the 4 OS-version bytes, followed by 48 bytes of CPU name.
    EXPECT_EQ(std::memcmp(shortForm, env.byOSVersion, 4), 0);
    EXPECT_EQ(std::memcmp(shortForm + 4, env.szCpuName, 48), 0);
    EXPECT_EQ(shortForm[ZTQ_ENVIRON_SHORT_SIZE], 0xEE);
    // Null buffers must be accepted without a crash.
    ZTQ_SUB_OptionToEnvironData(nullptr, 1024);
    ZTQ_SUB_GetEnvironData(nullptr);
}

TEST(Environ, BundleVersionIsTheProductVersion)
{
    const uint32_t v = GetBundleVersion();
    EXPECT_NE(v, 0u);
    EXPECT_EQ(v & 0xFF, 0u);
}
