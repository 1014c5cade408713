// The model-named entries, called through the API library itself.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "ZTQ510Option.h"
#include "ZtStream.h"

namespace {

// Two int32 fields passed by value, matching the band size that the loaded functions take.
struct BandSize {
    int32_t width, lines;
};

// Each test opens the API library afresh with dlopen, and RTLD_LOCAL keeps its symbols out of the
// global namespace; CUPS_SERVER is pointed at a local port first, so no real print server is
// reached.
class ApiLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("CUPS_SERVER", "127.0.0.1:9", 1);
        lib_ = dlopen(ZT_API_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_TRUE(lib_) << dlerror();
    }
    void TearDown() override
    {
        if (lib_)
            dlclose(lib_);
    }
    // A missing symbol is recorded as a failure but returned as null, so the test must check every
    // entry before calling any of them.
    template <class F> F Get(const char *name)
    {
        void *f = dlsym(lib_, name);
        EXPECT_TRUE(f) << name;
        return reinterpret_cast<F>(f);
    }
    void *lib_ = nullptr;
};

TEST_F(ApiLibrary, JsonEntriesStartFromTheDefaults)
{
    auto validate = Get<int32_t (*)(const char *)>("ZTQ510ValidateOptionJson");
    auto checkJson = Get<int32_t (*)(const char *, int8_t)>("ZTQ510CheckOptionJson");
    auto check = Get<int32_t (*)(int8_t, _ZTQ510_OPTION)>("ZTQ510CheckOption");
    auto openFile = Get<int32_t (*)(void **, FILE *, const char *)>("ZTQ510OpenPrinterFileJson");
    auto open = Get<int32_t (*)(void **, const char *, const char *)>("ZTQ510OpenPrinterJson");
    auto band = Get<int32_t (*)(void *, BandSize, uint8_t *, int32_t)>("ZTQ510ProcessImage");
    auto bandRGBA = Get<int32_t (*)(void *, BandSize, uint8_t *, int32_t, uint8_t)>("ZTQ510ProcessImage_RGBA");
    auto close = Get<int32_t (*)(void *)>("ZTQ510ClosePrinter");
    auto defaultOption = Get<_ZTQ510_OPTION *(*)(_ZTQ510_OPTION *)>("DefaultOption");
    ASSERT_TRUE(validate && checkJson && check && openFile && open && band && bandRGBA && close && defaultOption);

    // The two unknown keys are counted, giving 2; text that is not JSON gives -1.
    EXPECT_EQ(validate("{\"uiCopies\": 2, \"nope\": 1, \"neither\": 0}"), 2);
    EXPECT_EQ(validate("not json"), -1);
    _ZTQ510_OPTION defaults;
    defaultOption(&defaults);
    // JSON that cannot be read falls back to the default record, so the check gives the same
    // result as on the defaults.
    EXPECT_EQ(checkJson("not json", 0), check(0, defaults));
    EXPECT_EQ(checkJson("{\"byPlatenSize\": 9}", 0), -1105);
    defaults.byPlatenSize = 9;
    EXPECT_EQ(check(0, defaults), -1105);

    // {} is the default record: the 14x16.5 platen, 8,400 pixels wide.
    FILE *out = std::tmpfile();
    void *job = nullptr;
    ASSERT_EQ(openFile(&job, out, "{}"), 0);
    std::vector<uint8_t> px(size_t(8400) * 2 * 4, 200);
    // On the default platen a band one pixel narrower than 8,400 is refused with -1603.
    EXPECT_EQ(band(job, {8399, 2}, px.data(), 0), -1603);
    EXPECT_EQ(band(job, {8400, 2}, px.data(), 0), 0);
    EXPECT_EQ(bandRGBA(job, {8400, 2}, px.data(), 2, 1), 0);
    EXPECT_EQ(close(job), 0);
    std::fflush(out);
    std::vector<uint8_t> bytes;
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;)
        bytes.push_back(uint8_t(c));
    std::fclose(out);
    const ztstream::Stream s = ztstream::Read(bytes);
    EXPECT_TRUE(s.ok()) << s.Problems();
    EXPECT_EQ(s.Count(0x56) > 0, true);

    job = nullptr;
    // An invalid ink is refused with -1106 before a handle is made, so job stays null.
    EXPECT_EQ(open(&job, "ZT510", "{\"byInk\": 7}"), -1106);
    EXPECT_EQ(job, nullptr);
}

} // namespace
