// The private cupsd takes a queue with a file: device, reports the queue's
// make-and-model and display name, and delivers a raw job byte for byte.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CupsHarness.h"

namespace {

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CupsHarness, QueueTakesRawJobIntoFileDevice) {
    zttest::CupsHarness cups;
    ASSERT_TRUE(cups.Start()) << cups.Error();
    const std::string out = cups.OutDir() + "/q1.out";
    ASSERT_TRUE(cups.AddQueue("Q1", "Vantrel ZTQ510", "file://" + out, "Queue One")) << cups.Error();

    cups_dest_t *dests = nullptr;
    int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    cups_dest_t *d = cupsGetDest("Q1", nullptr, n, dests);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(cupsGetOption("printer-make-and-model", d->num_options, d->options), "Vantrel ZTQ510");
    EXPECT_STREQ(cupsGetOption("printer-info", d->num_options, d->options), "Queue One");
    cupsFreeDests(n, dests);

    std::string data(12345, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    const std::string in = cups.Dir() + "/in.bin";
    std::ofstream(in, std::ios::binary) << data;
    int job = cupsPrintFile("Q1", in.c_str(), "raw test", 0, nullptr);
    ASSERT_GT(job, 0) << cupsLastErrorString();
    ASSERT_TRUE(cups.WaitJobsDone()) << cups.Error();
    EXPECT_EQ(ReadAll(out), data);
}

// A second daemon started on a port another daemon holds fails to listen;
// the start must not take the other daemon's answer for its own.
TEST(CupsHarness, StartRefusesAPortAnotherDaemonHolds) {
    zttest::CupsHarness cups;
    ASSERT_TRUE(cups.Start()) << cups.Error();
    char tmpl[] = "/tmp/ztcups-second.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string out;
    EXPECT_NE(zttest::CupsHarness::RunScript({"start", tmpl, std::to_string(cups.Port())}, &out), 0);
    zttest::CupsHarness::RunScript({"stop", tmpl});
    std::filesystem::remove_all(tmpl);

    // The first daemon still answers.
    cups_job_t *jobs = nullptr;
    int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, jobs);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(cupsLastError(), IPP_STATUS_OK) << cupsLastErrorString();
}

}  // namespace
