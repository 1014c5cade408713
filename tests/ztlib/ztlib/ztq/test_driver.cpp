// The driver folder and the model files' "SetupMode".
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <plist/plist.h>

#include "ZTQDriver.h"
#include "zt_config.h"

namespace {

// mkdtemp fills in the X's in place and creates the folder, and the trailing slash lets file names
// be appended directly; the destructor removes the folder with everything written inside.
struct TempFolder {
    std::string path;
    TempFolder()
    {
        char tmpl[] = "/tmp/zt_models_XXXXXX";
        path = mkdtemp(tmpl);
        path += "/";
    }
    ~TempFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
    // ASSERT_TRUE in this void helper returns only from Write, not from the test that called it.
    void Write(const char *name, const std::string &bytes) const
    {
        FILE *f = std::fopen((path + name).c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
};

std::string XmlPlist(const std::string &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" + body + "</plist>\n";
}

// libplist builds a one-key dictionary and serialises it to binary form; the bytes are copied into
// the string before the buffer is freed.
std::string BinaryPlistWithSetupMode(uint64_t value)
{
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "SetupMode", plist_new_uint(value));
    char *bin = nullptr;
    uint32_t len = 0;
    plist_to_bin(dict, &bin, &len);
    std::string out(bin, len);
    free(bin);
    plist_free(dict);
    return out;
}

}  // namespace

TEST(DriverFolder, PathOfTheBuild)
{
    char buf[260];
    // The buffer is filled with 'x' first, so the string compare proves the call wrote its own
    // terminator; the later null call only has to return.
    std::memset(buf, 'x', sizeof buf);
    ZTQ_GetDriverPath(buf);
    EXPECT_STREQ(buf, ZT_DRIVER_FOLDER);
    const std::string s = buf;
    EXPECT_EQ(s.substr(s.size() - std::strlen("/Library/Printers/Vantrel/ZT/")), "/Library/Printers/Vantrel/ZT/");
    ZTQ_GetDriverPath(nullptr);
}

TEST(CustomMode, NotAModelBit)
{
    // 0, 3, -1, 2048 and 1025 are not single model bits (3 and 1025 have two bits set), and each
    // gives 0.
    for (int bit : {0, 3, -1, 2048, 1025})
        EXPECT_EQ(ZTQ_GetCustomMode(bit), 0) << bit;
    EXPECT_EQ(ztq::FindModelFiles(32)->modelLibrary, nullptr);
    EXPECT_STREQ(ztq::FindModelFiles(1024)->modelFile, "ZTQ510.plist");
    EXPECT_STREQ(ztq::FindModelFiles(1024)->modelLibrary, "libZTQ510Api.so");
}

TEST(CustomMode, ReadsSetupModeOfTheModelFile)
{
    TempFolder dir;
    // Each model bit selects its own file name in the folder. A leading number inside a string is
    // read (6) and -1 is returned as is. A non-number string, a missing key, a non-dictionary
    // root, a boolean, and unparsable or empty bytes all give 0.
    struct Case {
        const char *file;
        int bit;
        std::string bytes;
        int expected;
    } cases[] = {
        {"ZTQ510.plist", 1024, XmlPlist("<dict><key>SetupMode</key><integer>2</integer></dict>"), 2},
        {"ZT7.plist", 1, XmlPlist("<dict><key>SetupMode</key><string>6 and more</string></dict>"), 6},
        {"ZTQ2.plist", 2, XmlPlist("<dict><key>SetupMode</key><string>none</string></dict>"), 0},
        {"ZTQlux.plist", 4, XmlPlist("<dict><key>Other</key><integer>2</integer></dict>"), 0},
        {"ZTQ8.plist", 8, XmlPlist("<array><integer>2</integer></array>"), 0},
        {"ZTQ8HV.plist", 16, "not a property list at all", 0},
        {"ZTQ8JN.plist", 32, BinaryPlistWithSetupMode(3), 3},
        {"ZTQ950HM.plist", 64, XmlPlist("<dict><key>SetupMode</key><true/></dict>"), 0},
        {"ZTQ260.plist", 128, XmlPlist("<dict><key>SetupMode</key><integer>-1</integer></dict>"), -1},
        {"ZTQ8m.plist", 256, "", 0},
    };
    for (const Case &c : cases) {
        dir.Write(c.file, c.bytes);
        EXPECT_EQ(ztq::CustomModeIn(dir.path.c_str(), c.bit), c.expected) << c.file;
    }
    // Missing file.
    EXPECT_EQ(ztq::CustomModeIn(dir.path.c_str(), 512), 0);
    // A truncated model file is just not one.
    const std::string good = BinaryPlistWithSetupMode(2);
    // Every prefix of a good binary file must give 0 or 2, never some other value read from
    // cut-off bytes.
    for (size_t n = 1; n < good.size(); ++n) {
        dir.Write("ZTQ8mHV.plist", good.substr(0, n));
        int v = ztq::CustomModeIn(dir.path.c_str(), 512);
        EXPECT_TRUE(v == 0 || v == 2) << n;
    }
}
