// The raw print port: each connection is one print job, recorded whole and
// read as the printer reads a print stream.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "PrintJob.h"
#include "RawPort.h"
#include "sim/Simulator.h"

using namespace ztsim;

namespace {

// A whole print stream of a small page, as the driver writes it.
Bytes PrintStream() {
  _ZTQ510_OPTION opt;
  DefaultOption(&opt);
  opt.byPlatenSize = 4;  // 7x8
  opt.byInk = 0;
  opt.byResolution = 0;
  FILE* f = std::tmpfile();
  PRINTJOB_PARAM* job = nullptr;
  if (!f || ZTOpenPrinterFile(&job, f, opt) != 0) return {};
  std::vector<uint8_t> band(size_t(job->iWidth) * 3 * 20, 150);
  ZTProcessImage(job, {job->iWidth, 20}, band.data(), 0);
  ZTClosePrinter(job);
  std::fflush(f);
  Bytes out(size_t(ftell(f)));
  std::rewind(f);
  const size_t got = std::fread(out.data(), 1, out.size(), f);
  std::fclose(f);
  out.resize(got);
  return out;
}

bool Send(const std::string& address, const Bytes& data) { return SendRawJob(address, data.data(), data.size()); }

}  // namespace

TEST(ZtSimRaw, EachConnectionIsOneJob) {
  const Bytes stream = PrintStream();
  ASSERT_GT(stream.size(), 10240u);
  Config config;
  config.address = "127." + std::to_string(20 + getpid() % 200) + "." + std::to_string(1 + getpid() / 200 % 250) + ".62";
  config.serveJobs = config.serveControl = config.serveSnmp = false;
  Simulator printer(config);
  ASSERT_TRUE(printer.Start()) << printer.Error();
  const struct {
    const char* what;
    Bytes data;
    bool wellFormed;
  } cases[] = {
      {"a whole job", stream, true},
      {"a job cut short", Bytes(stream.begin(), stream.begin() + long(stream.size() / 2)), false},
      {"no print stream", Bytes(5000, 'x'), false},
  };
  size_t jobs = 0;
  for (const auto& c : cases) {
    ASSERT_TRUE(Send(config.address, c.data)) << c.what;
    ASSERT_TRUE(printer.WaitForRawJobs(++jobs, std::chrono::seconds(30))) << c.what;
    const RawJob job = printer.RawJobs().back();
    EXPECT_EQ(job.data, c.data) << c.what;
    EXPECT_EQ(job.wellFormed, c.wellFormed) << c.what << ": " << job.problems;
    EXPECT_EQ(job.problems.empty(), c.wellFormed) << c.what;
  }
  // A connection that sends nothing is no job.
  ASSERT_TRUE(Send(config.address, {}));
  ASSERT_TRUE(Send(config.address, stream));
  ASSERT_TRUE(printer.WaitForRawJobs(jobs + 1, std::chrono::seconds(30)));
  EXPECT_EQ(printer.RawJobs().size(), jobs + 1);
}
