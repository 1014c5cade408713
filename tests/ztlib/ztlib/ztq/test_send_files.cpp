// Sending print files through a private cupsd: plain copies and the copy
// with inserted records reach a file: device byte for byte; a file-output
// queue leaves the print file for its running viewer.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "CupsHarness.h"
#include "ModifiedCopy.h"
#include "ZTQSend.h"
#include "print_file_builder.h"
#include "SpecialInputs.h"
#include "viewer_standin.h"
#include "zt_config.h"

#include "ZTQEnviron.h"

namespace {

using ztqtest::Bytes;
namespace fs = std::filesystem;

// Jobs of a few bytes; a busy machine may still keep cupsd from them a while.
constexpr int kJobsMs = 120000;

Bytes ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string &path, const Bytes &b) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(b.data()), b.size());
}

class SendFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cups_ = new zttest::CupsHarness;
        ASSERT_TRUE(cups_->Start()) << cups_->Error();
        for (const char *q : {"plain", "modified", "named", "resource", "empty"})
            ASSERT_TRUE(cups_->AddQueue(std::string("ZT_") + q, "Vantrel ZTQ510",
                                        "file://" + cups_->OutDir() + "/" + q, std::string("ZT510 ") + q))
                << cups_->Error();
        ASSERT_TRUE(cups_->AddQueue("ZT510_FileOutput", "Vantrel ZTQ510", "file:///dev/null", "ZT510 File"));
        ASSERT_TRUE(cups_->AddQueue("ZT260_FileOutput", "Vantrel ZTQ260", "file:///dev/null", "ZT260 File"));
    }
    static void TearDownTestSuite() {
        delete cups_;
        cups_ = nullptr;
    }
    std::string Out(const char *q) { return cups_->OutDir() + "/" + q; }
    std::string In(const char *name, const Bytes &b) {
        std::string p = cups_->Dir() + "/" + name;
        WriteAll(p, b);
        return p;
    }
    static zttest::CupsHarness *cups_;
};
zttest::CupsHarness *SendFiles::cups_ = nullptr;

Bytes Expected(const Bytes &in, uint64_t at, const Bytes &block) {
    Bytes want(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(at));
    want.insert(want.end(), block.begin(), block.end());
    want.insert(want.end(), in.begin() + static_cast<std::ptrdiff_t>(at), in.end() - static_cast<std::ptrdiff_t>(block.size()));
    return want;
}

Bytes Block(const std::string &fileName, uint8_t marker) {
    uint8_t env[58];
    ZTQ_SUB_GetEnvironData(env);
    return ztq::BuildInsertBlock(fileName, env, marker);
}

// The memory figures of the environment record (its payload bytes 52 to 57)
// change from call to call: take them from the output.
void TakeMemoryFigures(Bytes &want, const Bytes &got, uint64_t at, const std::string &fileName) {
    const size_t env = static_cast<size_t>(at) + 8 + ((fileName.size() + 3) & ~size_t(3)) + 8;
    for (size_t i = env + 52; i < env + 58 && i < got.size() && i < want.size(); ++i) want[i] = got[i];
}

TEST_F(SendFiles, PlainCopyNamesTheJob) {
    ztqtest::PrintFileSpec spec;
    spec.leadingRecord = 50000;  // more than one chunk
    const Bytes in = ztqtest::BuildPrintFile(spec);
    EXPECT_EQ(ZTQ_SendFileWithName("ZT510 plain", In("plain.xvq5", in).c_str(), "Doc Title"), 0);
    ASSERT_TRUE(cups_->WaitJobsDone(kJobsMs)) << cups_->Error();
    EXPECT_EQ(ReadAll(Out("plain")), in);

    cups_job_t *jobs = nullptr;
    int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "ZT_plain", 0, CUPS_WHICHJOBS_ALL);
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(jobs[0].title, "Doc Title");
    cupsFreeJobs(n, jobs);
}

TEST_F(SendFiles, EmptyFileAndFailures) {
    EXPECT_EQ(ZTQ_SendFileWithName("ZT510 empty", In("empty.xvq5", {}).c_str(), "empty"), 0);
    EXPECT_EQ(ZTQ_SendFileWithName("ZT510 empty", (cups_->Dir() + "/missing").c_str(), "x"), -1);
    EXPECT_EQ(ZTQ_SendFileWithName("no such queue", In("x.xvq5", {1}).c_str(), "x"), -1);
    EXPECT_EQ(ZTQ_SendFileModified("no such queue", In("y.xvq5", {1}).c_str(), 0, 1), -1);
    // A folder opens but does not read: not an empty print file sent as success.
    EXPECT_EQ(ZTQ_SendFileWithName("ZT510 empty", cups_->Dir().c_str(), "dir"), -1);
    EXPECT_EQ(ZTQ_SendFileModified("ZT510 empty", cups_->Dir().c_str(), 0, 1), -1);
    ASSERT_TRUE(cups_->WaitJobsDone(kJobsMs)) << cups_->Error();
}

// A FIFO or a device named as the print file fails the call at once and is
// never opened.
TEST_F(SendFiles, SpecialInputAnsweredAtOnce) {
    const std::string path = cups_->Dir() + "/special.xvq5";
    zttest::ExpectSpecialInputRefused(
        "plain copy", path, [&] { return ZTQ_SendFileWithName("ZT510 empty", path.c_str(), "special"); }, -1);
    zttest::ExpectSpecialInputRefused(
        "modified copy", path, [&] { return ZTQ_SendFileModified("ZT510 empty", path.c_str(), 0, 1); }, -1);
    ASSERT_TRUE(cups_->WaitJobsDone(kJobsMs)) << cups_->Error();
}

TEST_F(SendFiles, ModifiedCopyInsertsAfterJobName) {
    uint64_t at = 0;
    const Bytes in = ztqtest::BuildPrintFile({}, &at);
    EXPECT_EQ(ZTQ_SendFileModified("ZT510 modified", In("My Job.v2.xvq5", in).c_str(), 0x101, 1), 0);
    ASSERT_TRUE(cups_->WaitJobsDone(kJobsMs)) << cups_->Error();
    const Bytes got = ReadAll(Out("modified"));
    Bytes want = Expected(in, at, Block("My Job.v2.xvq5", 1));
    TakeMemoryFigures(want, got, at, "My Job.v2.xvq5");
    EXPECT_EQ(got, want);

    cups_job_t *jobs = nullptr;
    int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "ZT_modified", 0, CUPS_WHICHJOBS_ALL);
    ASSERT_EQ(n, 1);
    EXPECT_STREQ(jobs[0].title, "My Job.v2");  // folder and last extension removed
    cupsFreeJobs(n, jobs);
}

TEST_F(SendFiles, ResourceOfTheBundle) {
    // The test program's bundle: resources beside its folder.
    const fs::path res = fs::read_symlink("/proc/self/exe").parent_path() / ".." / "Resources";
    fs::create_directories(res);
    const Bytes data = ztqtest::BuildPrintFile({});
    WriteAll((res / "sample.xvq8").string(), data);
    EXPECT_EQ(ZTQ_SendResource("ZT510 resource", "sample"), 0);
    ASSERT_TRUE(cups_->WaitJobsDone(kJobsMs)) << cups_->Error();
    EXPECT_EQ(ReadAll(Out("resource")), data);
    EXPECT_EQ(ZTQ_SendResource("ZT510 resource", "missing"), -1);
    EXPECT_EQ(ZTQ_SendResource("ZT510 resource", "../Resources/sample"), -1);
}

TEST_F(SendFiles, FileOutputNeedsItsViewer) {
    const Bytes in = ztqtest::BuildPrintFile({});
    EXPECT_EQ(ZTQ_SendFileModified("ZT260 File", In("v.xvq5", in).c_str(), 0, 1), -99);
    EXPECT_EQ(ZTQ_SendFileWithName("ZT260 File", In("v.xvq5", in).c_str(), "v"), -99);
}

TEST_F(SendFiles, FileOutputLeavesPrintFileForViewer) {
    fs::create_directories(ZT_CACHE_FOLDER);
    ztqtest::ViewerStandIn viewer("ZTQ510FileViewer");
    std::set<std::string> before;
    if (fs::exists(ZT_SPOOL_FOLDER))
        for (const auto &e : fs::directory_iterator(ZT_SPOOL_FOLDER)) before.insert(e.path().string());

    uint64_t at = 0;
    const Bytes in = ztqtest::BuildPrintFile({}, &at);
    ASSERT_EQ(ZTQ_SendFileModified("ZT510 File", In("viewer.xvq5", in).c_str(), 0, 1), 0);
    std::string found;
    for (const auto &e : fs::directory_iterator(ZT_SPOOL_FOLDER)) {
        const std::string p = e.path().string();
        if (before.count(p) || e.path().extension() != ".xvq5") continue;
        const Bytes got = ReadAll(p);
        Bytes want = Expected(in, at, Block("viewer.xvq5", 0));
        TakeMemoryFigures(want, got, at, "viewer.xvq5");
        if (got == want) found = p;
    }
    ASSERT_FALSE(found.empty());
    struct stat st{};
    ASSERT_EQ(stat(found.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    fs::remove(found);
}

}  // namespace
