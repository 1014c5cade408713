// End to end through a real cupsd: the filter in its filter folder, queues
// made by the set-up command with the driver's PPD, a file: device. A PDF, a
// PNG, a raster made here and a print API spool job all come out as command
// streams; the raster and spool roads give the bytes of a direct job.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include "CupsHarness.h"
#include "PrintKeys.h"
#include "PrintOperations.h"
#include "sim/Simulator.h"
#include "SpoolBandFile.h"
#include "ZtSample.h"
#include "filter_fixture.h"
#include "zt_config.h"

namespace fs = std::filesystem;
using namespace filtertest;

namespace {

const std::string kPpd = ZT_FILTER_PPD;
const std::string kGate = "com.apple.print.PrintSettings.PMTotalSidesImaged..n.=0";

// A one-page PDF: a red square and a blue band on the 7x8 platen.
std::string Pdf()
{
    const std::string content = "1 0 0 rg 100 300 200 200 re f 0 0 1 rg 0 100 504 80 re f";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 504 576] /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    std::ostringstream pdf;
    pdf << "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(size_t(pdf.tellp()));
        pdf << i + 1 << " 0 obj\n" << objects[i] << "\nendobj\n";
    }
    const size_t xref = size_t(pdf.tellp());
    pdf << "xref\n0 " << objects.size() + 1 << "\n0000000000 65535 f \n";
    for (size_t o : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
        pdf << line;
    }
    pdf << "trailer\n<< /Size " << objects.size() + 1 << " /Root 1 0 R >>\nstartxref\n" << xref << "\n%%EOF\n";
    return pdf.str();
}

int RunShell(const std::string &command)
{
    const int rc = std::system(command.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

class FilterCups : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // How cupsd saw each filter end goes into its log.
        setenv("ZT_CUPS_LOGLEVEL", "debug", 1);
        cups_ = new zttest::CupsHarness;
        ASSERT_TRUE(cups_->Start()) << cups_->Error();
        // As the installation leaves it: the filter in CUPS's filter folder,
        // the spool folder owned by the user that runs filters.
        fs::remove(cups_->Dir() + "/bin/filter/ztq510filter");
        fs::copy_file(ZT_FILTER, cups_->Dir() + "/bin/filter/ztq510filter");
        chmod((cups_->Dir() + "/bin/filter/ztq510filter").c_str(), 0755);
        ASSERT_TRUE(ztapi::MakeSharedFolder(ZT_SPOOL_FOLDER, 01777));
        const passwd *lp = getpwnam("lp");
        ASSERT_TRUE(lp);
        ASSERT_EQ(chown(ZT_SPOOL_FOLDER, lp->pw_uid, lp->pw_gid), 0);
        const std::string add = std::string(ZT_ADD_QUEUE) + " --ppd " + kPpd + " ";
        ASSERT_EQ(RunShell(add + "ZT510 file://" + cups_->OutDir() + "/zt510 'ZT510 Q' >/dev/null 2>&1"), 0);
        ASSERT_EQ(RunShell(add + "--file-output ZT510_FileOutput file:///dev/null >/dev/null 2>&1"), 0);
    }
    static void TearDownTestSuite()
    {
        delete cups_;
        cups_ = nullptr;
    }
    // Prints a file on the queue and waits for the job; the job's state.
    static ipp_jstate_t Print(const std::string &queue, const std::string &path, const std::string &title,
                              const std::string &options)
    {
        cups_option_t *opts = nullptr;
        const int n = cupsParseOptions(options.c_str(), 0, &opts);
        const int id = cupsPrintFile(queue.c_str(), path.c_str(), title.c_str(), n, opts);
        cupsFreeOptions(n, opts);
        EXPECT_GT(id, 0) << cupsLastErrorString();
        return Wait(id);
    }
    static ipp_jstate_t Wait(int id)
    {
        EXPECT_TRUE(cups_->WaitJobsDone(180000)) << cups_->Error();
        cups_job_t *jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
        ipp_jstate_t state = IPP_JSTATE_PENDING;
        for (int i = 0; i < n; ++i)
            if (jobs[i].id == id)
                state = jobs[i].state;
        cupsFreeJobs(n, jobs);
        return state;
    }
    std::vector<uint8_t> Output()
    {
        const std::string path = cups_->OutDir() + "/zt510";
        std::vector<uint8_t> out = ReadFile(path);
        fs::remove(path);
        return out;
    }
    static zttest::CupsHarness *cups_;
};
zttest::CupsHarness *FilterCups::cups_ = nullptr;

TEST_F(FilterCups, PdfAndPng)
{
    const std::string pdf = cups_->Dir() + "/page.pdf";
    {
        std::ofstream(pdf) << Pdf();
    }
    // The smallest platen keeps the page quick.
    ASSERT_EQ(Print("ZT510", pdf, "page.pdf", "PageSize=7x8 XvResolution=0606dpi XvInk=ColorOnly"),
              IPP_JSTATE_COMPLETED);
    ztstream::Stream s = ztstream::Read(Output());
    EXPECT_TRUE(s.ok()) << s.Problems();
    EXPECT_GT(s.Count(0x56), 0u);

    const std::string png = cups_->Dir() + "/page.png";
    // Upright, as the platen: a wide picture would be turned on the page.
    std::vector<uint8_t> px(size_t(200) * 300 * 3);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = uint8_t(i % 3 == 0 ? 200 : i / 400);
    std::string error;
    ASSERT_TRUE(ztsample::WritePng(png, px.data(), 200, 300, 3, &error)) << error;
    ASSERT_EQ(Print("ZT510", png, "page.png", "PageSize=7x8 XvResolution=0606dpi XvInk=ColorOnly"),
              IPP_JSTATE_COMPLETED);
    s = ztstream::Read(Output());
    EXPECT_TRUE(s.ok()) << s.Problems();
    EXPECT_GT(s.Count(0x56), 0u);
}

TEST_F(FilterCups, RasterPrintsAsDirectJob)
{
    const std::string raster = cups_->Dir() + "/page.ras";
    const uint32_t height = 700;
    ASSERT_TRUE(WriteRaster(raster, kWidth, height));
    const std::string options = "XvResolution=0606dpi XvInk=ColorOnly";
    ASSERT_EQ(Print("ZT510", raster, "page", options), IPP_JSTATE_COMPLETED);
    const std::vector<uint8_t> out = Output();
    const std::vector<std::string> args = {"ZT510", "1", "root", "page", "1", options + " " + kGate};
    const std::vector<uint8_t> direct = DirectOnStdout(FilterRecord(kPpd, args), height);
    EXPECT_TRUE(ztstream::Read(out).ok());
    EXPECT_TRUE(WithoutRunFacts(out) == WithoutRunFacts(direct)) << out.size() << " / " << direct.size();
}

// A program of an ordinary user prints through the API's spool mode; the
// filter, run by cupsd as another user, reads and deletes the spool file.
TEST_F(FilterCups, SpoolJobOfAnotherUser)
{
    _ZTQ510_OPTION opt;
    DefaultOption(&opt);
    opt.byInk = 0;
    opt.byResolution = 0;
    std::snprintf(opt.szJobName, sizeof opt.szJobName, "%s", "/home/u/shirt.png");
    const uint32_t height = 900;
    const std::string numberFile = cups_->Dir() + "/number";
    const pid_t child = fork();
    if (child == 0) {
        const passwd *nobody = getpwnam("nobody");
        if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
            _exit(3);
        PRINTJOB_PARAM *job = nullptr;
        if (ZTOpenPrinter(&job, "ZT510 Q", opt) != 0)
            _exit(4);
        std::ofstream(numberFile) << job->iJobTime;
        std::vector<uint8_t> band(size_t(600) * kWidth * 3);
        for (uint32_t y = 0; y < height; y += 600) {
            const uint32_t n = std::min<uint32_t>(600, height - y);
            for (uint32_t r = 0; r < n; ++r)
                PageRow(&band[size_t(r) * kWidth * 3], kWidth, y + r);
            if (ZTProcessImage(job, {kWidth, int32_t(n)}, band.data(), int32_t(y)) != 0)
                _exit(5);
        }
        if (ZTClosePrinter(job) != 0 || !ztapi::WaitPrintOperations(30000))
            _exit(6);
        _exit(0);
    }
    int ws = 0;
    ASSERT_EQ(waitpid(child, &ws, 0), child);
    ASSERT_TRUE(WIFEXITED(ws));
    ASSERT_EQ(WEXITSTATUS(ws), 0);
    ASSERT_TRUE(cups_->WaitJobsDone(60000)) << cups_->Error();
    const std::string number = [&] {
        std::ifstream in(numberFile);
        std::string n;
        in >> n;
        return n;
    }();
    EXPECT_FALSE(fs::exists(std::string(ZT_SPOOL_FOLDER) + number + ".tmp")) << "the spool file lingers";

    const std::vector<uint8_t> out = Output();
    // The record as the filter reads it back from the job's settings.
    _ZTQ510_OPTION m = opt;
    ZTQ510_ModifyOption(&m);
    std::string options = "copies=1";
    for (const auto &kv : ztapi::SpoolPrintSettings(m, 0))
        options += " " + kv.first + "=" + kv.second; // no value holds a space
    const std::vector<std::string> args = {"ZT510", "1", "nobody", "shirt.png", "1", options};
    const std::vector<uint8_t> direct = DirectOnStdout(FilterRecord(kPpd, args), height);
    EXPECT_TRUE(ztstream::Read(out).ok());
    EXPECT_TRUE(WithoutRunFacts(out) == WithoutRunFacts(direct)) << out.size() << " / " << direct.size();
}

// A job cancelled while its filter is mid-page: the test keeps adding bands
// to the spool job, so the page cannot end before the cancel. CUPS ends the
// filter with SIGTERM; what the filter wrote reaches the device, cut, and the
// filter ends without an error.
TEST_F(FilterCups, CancelledMidPage)
{
    _ZTQ510_OPTION opt;
    DefaultOption(&opt);
    opt.byInk = 0;
    opt.byResolution = 0;
    PRINTJOB_PARAM *job = nullptr;
    ASSERT_EQ(ZTOpenPrinter(&job, "ZT510 Q", opt), 0);
    std::atomic<bool> stop{false};
    std::thread feeder([&] {
        std::vector<uint8_t> band(size_t(10) * kWidth * 3, 120);
        for (int32_t y = 0; y + 10 <= job->iHeight && !stop; y += 10) {
            if (ZTProcessImage(job, {kWidth, 10}, band.data(), y) != 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const std::string out = cups_->OutDir() + "/zt510";
    std::error_code ec;
    const bool started =
        WaitUntil([&] { return fs::exists(out, ec) && fs::file_size(out, ec) > 0; }, std::chrono::seconds(120));
    int id = 0;
    cups_job_t *jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "ZT510", 0, CUPS_WHICHJOBS_ACTIVE);
    for (int i = 0; i < n; ++i)
        id = std::max(id, jobs[i].id);
    cupsFreeJobs(n, jobs);
    const bool cancelled = id > 0 && cupsCancelJob2(CUPS_HTTP_DEFAULT, "ZT510", id, 0) == IPP_STATUS_OK;
    const bool done = cups_->WaitJobsDone(60000);
    stop = true;
    feeder.join();
    const std::string spool = job->szSpoolPath;
    ZTClosePrinter(job);
    ASSERT_TRUE(ztapi::WaitPrintOperations(30000));
    fs::remove(spool);
    ASSERT_TRUE(started) << "the filter wrote nothing";
    ASSERT_TRUE(cancelled) << cupsLastErrorString();
    ASSERT_TRUE(done) << cups_->Error();
    EXPECT_EQ(Wait(id), IPP_JSTATE_CANCELED);
    const std::vector<uint8_t> stream = Output();
    EXPECT_GT(stream.size(), 0u);
    EXPECT_FALSE(ztstream::Read(stream).hasEnd);
    // cupsd logs how each of the job's programs ended.
    const std::string log = [&] {
        const std::vector<uint8_t> v = ReadFile(cups_->Dir() + "/log/error_log");
        return std::string(v.begin(), v.end());
    }();
    std::string ended;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("[Job " + std::to_string(id) + "] PID") != std::string::npos &&
            line.find("ztq510filter)") != std::string::npos)
            ended += line + "\n";
    EXPECT_NE(ended.find("exited with no errors"), std::string::npos) << ended;
}

// A network queue as users add one: socket:// to the printer's raw print
// port, here the simulator's on a loopback address of this test. CUPS's test
// page, a PNG and a PDF each reach the printer as one well-formed job.
TEST_F(FilterCups, SocketQueueToPrinter)
{
    const pid_t me = getpid();
    ztsim::Config config;
    config.address = "127." + std::to_string(20 + me % 200) + "." + std::to_string(1 + me / 200 % 250) + ".40";
    config.serveJobs = config.serveControl = config.serveSnmp = false;
    ztsim::Simulator printer(config);
    ASSERT_TRUE(printer.Start()) << printer.Error();
    const std::string add = std::string(ZT_ADD_QUEUE) + " --ppd " + kPpd + " ";
    // No SNMP from the simulator here: snmp=false spares each job CUPS's
    // wait of some four seconds for an answer.
    ASSERT_EQ(RunShell(add + "ZT510Net 'socket://" + config.address + ":9100/?snmp=false' >/dev/null 2>&1"), 0);

    const std::string pdf = cups_->Dir() + "/net.pdf", png = cups_->Dir() + "/net.png";
    {
        std::ofstream(pdf) << Pdf();
    }
    std::vector<uint8_t> px(size_t(120) * 160 * 3, 90);
    std::string error;
    ASSERT_TRUE(ztsample::WritePng(png, px.data(), 120, 160, 3, &error)) << error;
    const std::string quick = "PageSize=7x8 XvResolution=0606dpi XvInk=ColorOnly";
    const std::string documents[] = {"/usr/share/cups/data/testprint", png, pdf};
    size_t jobs = 0;
    for (const std::string &doc : documents) {
        SCOPED_TRACE(doc);
        ASSERT_EQ(Print("ZT510Net", doc, fs::path(doc).filename().string(), quick), IPP_JSTATE_COMPLETED);
        ASSERT_TRUE(printer.WaitForRawJobs(++jobs, std::chrono::seconds(60)));
        const ztsim::RawJob job = printer.RawJobs().back();
        EXPECT_TRUE(job.wellFormed) << job.problems;
        EXPECT_GT(ztstream::Read(job.data).Count(0x56), 0u);
    }
    EXPECT_EQ(printer.RawJobs().size(), jobs);
}

TEST_F(FilterCups, FileOutputQueue)
{
    const std::string raster = cups_->Dir() + "/small.ras";
    ASSERT_TRUE(WriteRaster(raster, kWidth, 30));
    auto printFiles = [] {
        std::set<std::string> names;
        for (const auto &e : fs::directory_iterator(ZT_SPOOL_FOLDER))
            if (e.path().extension() == ".xvq5")
                names.insert(e.path().filename().string());
        return names;
    };
    const std::set<std::string> before = printFiles();
    cups_option_t *opts = nullptr;
    const int n = cupsParseOptions("XvResolution=0606dpi", 0, &opts);
    const int id = cupsPrintFile("ZT510_FileOutput", raster.c_str(), "small", n, opts);
    cupsFreeOptions(n, opts);
    ASSERT_GT(id, 0) << cupsLastErrorString();
    EXPECT_EQ(Wait(id), IPP_JSTATE_COMPLETED);
    // Named by the job id; a name left by another job takes the next number.
    std::string file;
    for (const std::string &name : printFiles())
        if (!before.count(name) && std::atoi(name.c_str()) >= id && std::atoi(name.c_str()) < id + 1000)
            file = std::string(ZT_SPOOL_FOLDER) + name;
    ASSERT_FALSE(file.empty());
    struct stat st;
    ASSERT_EQ(lstat(file.c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_TRUE(ztstream::Read(ReadFile(file)).ok());
    fs::remove(file);
}

} // namespace
