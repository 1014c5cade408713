// A spool job's print operation through a real cupsd: the queue's filter (a
// stand-in that records what CUPS gives it) must see the job's settings, the
// spool band file's number, the gate setting, the copies and the title.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "CupsHarness.h"
#include "PrintKeys.h"
#include "PrintOperations.h"
#include "job_fixture.h"

namespace fs = std::filesystem;

namespace {

// Writes its arguments and the size of its input, one a line.
const char kRecorder[] = R"SH(#!/bin/sh
printf 'argc=%s\n' "$#"
for a in "$@"; do printf 'arg=%s\n' "$a"; done
if [ -n "$6" ]; then n=$(wc -c < "$6"); else n=$(wc -c); fi
printf 'input=%s\n' "$n"
)SH";

const char kPpd[] = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "ZTREC.PPD"
*Manufacturer: "Vantrel"
*Product: "(ZTQ510)"
*ModelName: "Vantrel ZTQ510"
*ShortNickName: "Vantrel ZTQ510"
*NickName: "Vantrel ZTQ510"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/vnd.cups-raster 0 ztrecorder"
*OpenUI *PageSize/Platen: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: 14x16.5
*PageSize 7x8/7x8: "<</PageSize[504 576]>>setpagedevice"
*PageSize 14x16.5/14x16.5: "<</PageSize[1008 1188]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: 14x16.5
*ImageableArea 7x8: "0 0 504 576"
*ImageableArea 14x16.5: "0 0 1008 1188"
*DefaultPaperDimension: 14x16.5
*PaperDimension 7x8: "504 576"
*PaperDimension 14x16.5: "1008 1188"
)PPD";

struct Recorded {
    std::vector<std::string> args;
    std::map<std::string, std::string> options;
    long input = -1;
};

Recorded Parse(const std::string &path)
{
    Recorded r;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("arg=", 0) == 0)
            r.args.push_back(line.substr(4));
        else if (line.rfind("input=", 0) == 0)
            r.input = std::stol(line.substr(6));
    }
    if (r.args.size() >= 5) {
        cups_option_t *opts = nullptr;
        const int n = cupsParseOptions(r.args[4].c_str(), 0, &opts);
        for (int i = 0; i < n; ++i)
            r.options[opts[i].name] = opts[i].value;
        cupsFreeOptions(n, opts);
    }
    return r;
}

class SpoolCups : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        cups_ = new zttest::CupsHarness;
        ASSERT_TRUE(cups_->Start()) << cups_->Error();
        const std::string filter = cups_->Dir() + "/bin/filter/ztrecorder";
        {
            std::ofstream(filter) << kRecorder;
        }
        chmod(filter.c_str(), 0755);
        const std::string ppd = cups_->Dir() + "/ztrecorder.ppd";
        {
            std::ofstream(ppd) << kPpd;
        }
        ASSERT_TRUE(cups_->AddQueue("ZT510_Spool", "Vantrel ZTQ510", "file://" + cups_->OutDir() + "/spool",
                                    "ZT510 Spool", ppd))
            << cups_->Error();
    }
    static void TearDownTestSuite()
    {
        delete cups_;
        cups_ = nullptr;
    }
    static zttest::CupsHarness *cups_;
};
zttest::CupsHarness *SpoolCups::cups_ = nullptr;

TEST_F(SpoolCups, FilterSeesTheJobSettings)
{
    _ZTQ510_OPTION o = apitest::SmallJob();
    o.uiCopies = 3;
    o.byInk = 2; // white and colour keep the white settings
    o.byResolution = 2;
    o.byWhiteEnhance = 5;
    o.bTransColor = 1;
    o.colorTrans = 0xFFFFFF;
    o.iCyanBalance = -2;
    PRINTJOB_PARAM *job = nullptr;
    ASSERT_EQ(ZTOpenPrinter(&job, "ZT510 Spool", o), 0);
    const int32_t number = job->iJobTime;
    const std::string spool = job->szSpoolPath;
    std::vector<uint8_t> px = apitest::Band(apitest::kSmallWidth, 2, 3);
    EXPECT_EQ(ZTProcessImage(job, {apitest::kSmallWidth, 2}, px.data(), 0), 0);
    EXPECT_EQ(ZTClosePrinter(job), 0);
    ASSERT_TRUE(ztapi::WaitPrintOperations(30000));
    ASSERT_TRUE(cups_->WaitJobsDone(30000)) << cups_->Error();
    fs::remove(spool);

    const Recorded r = Parse(cups_->OutDir() + "/spool");
    ASSERT_GE(r.args.size(), 5u) << "filter did not run; see " << cups_->Dir() << "/log/error_log";
    EXPECT_EQ(r.args[2], "shirt.png"); // the title, cut to its last component
    EXPECT_EQ(r.args[3], "3");         // copies
    EXPECT_GT(r.input, 0);             // the one-pixel raster page

    // Every key of the job as the filter reads it back.
    _ZTQ510_OPTION m = o;
    ZTQ510_ModifyOption(&m);
    for (const auto &kv : ztapi::SpoolPrintSettings(m, number)) {
        auto it = r.options.find(kv.first);
        ASSERT_NE(it, r.options.end()) << kv.first;
        // cupsd hands booleans on as "true" and "false".
        if (kv.second == "True" || kv.second == "False")
            EXPECT_EQ(ztapi::BooleanReading(it->second.c_str()), kv.second == "True") << kv.first;
        else
            EXPECT_EQ(it->second, kv.second) << kv.first;
    }
    EXPECT_EQ(r.options.at("XvJobID"), std::to_string(number));
    EXPECT_EQ(r.options.at(ztapi::kGateKey), "0");
    EXPECT_EQ(r.options.at("XvWEnhance"), "2.500000");
    EXPECT_EQ(r.options.at("PageSize"), "7x8");
}

// An unknown queue: nothing reaches the print system, nothing is reported.
TEST_F(SpoolCups, UnknownQueue)
{
    auto count = [] {
        cups_job_t *jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
        cupsFreeJobs(n, jobs);
        return n;
    };
    const int before = count();
    PRINTJOB_PARAM *job = nullptr;
    ASSERT_EQ(ZTOpenPrinter(&job, "No Such Queue", apitest::SmallJob()), 0);
    const std::string spool = job->szSpoolPath;
    EXPECT_EQ(ZTClosePrinter(job), 0);
    ASSERT_TRUE(ztapi::WaitPrintOperations(30000));
    EXPECT_EQ(count(), before);
    fs::remove(spool);
}

} // namespace
