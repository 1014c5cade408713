// The filter's run: the job's options into the option record, a direct print
// job on the output (standard output, or a print file for the file viewer on
// a file-output queue), the job's raster page or the print API's spool band
// file, the end of the job.
#include <cups/cups.h>
#include <cups/ppd.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FilterMain.h"
#include "FilterCancel.h"
#include "FilterInputs.h"
#include "FilterMessages.h"
#include "FilterOptions.h"
#include "FilterRaster.h"
#include "PrintJob.h"
#include "SpoolBandFile.h"
#include "zt_config.h"

namespace {

constexpr int kPrintFileOpenFailed = -999;

// An error ends the process without closing the job; it stays reachable
// until then.
PRINTJOB_PARAM *openJob = nullptr;

// The job's user owns the spool band file of a spooled job.
uid_t OwnerOf(const char *user)
{
    const passwd *pw = user ? getpwnam(user) : nullptr;
    return pw ? pw->pw_uid : uid_t(-1);
}

// The file-output queue's print file, named by the job id.
FILE *OpenPrintFile(const char *jobId, char *path, size_t size)
{
    std::snprintf(path, size, "%s%s%s", ZT_SPOOL_FOLDER, jobId, ztapi::kViewerExtension);
    if (!ztapi::MakeSharedFolder(ZT_SPOOL_FOLDER, ztapi::kSpoolFolderMode))
        return nullptr;
    int32_t number = 0;
    char *end = nullptr;
    const long id = std::strtol(jobId, &end, 10);
    if (!*jobId || *end || id < 0 || id > INT32_MAX)
        return nullptr;
    return ztapi::CreateNumberedFile(ZT_SPOOL_FOLDER, ztapi::kViewerExtension, int32_t(id), 0600, path, size, &number);
}

// A job that fails leaves no print file for the viewer.
int Failed(int rc)
{
    ztfilter::DiscardUnfinishedFile();
    return rc;
}

} // namespace

namespace ztfilter {

int Run(int argc, char **argv)
{
    _ZTQ510_OPTION opt;
    std::memset(&opt, 0, sizeof opt);
    setbuf(stderr, nullptr);
    if (argc != 6 && argc != 7)
        return 1;
    const char *ppdPath = getenv("PPD");
    ppd_file_t *ppd = ppdPath ? ppdOpenFile(ppdPath) : nullptr;
    if (!ppd)
        return 1;
    ztfilter::SetThisPPD(ppd);
    ztfilter::ParseOptions(argv[5]);
    // A job without this setting is not printed.
    if (!ztfilter::GetOption(ztapi::kGateKey))
        return 0;

    ztfilter::CatchCancel();

    int32_t jobNumber = 0;
    const bool raster = ztfilter::GetZTQOption(&opt, argc, argv, &jobNumber) == 1;
    const int check = ZTQ510_CheckOption(0, opt);
    if (check < 0) {
        ztfilter::ReportCheck(check);
        return check;
    }
    // A raster page the printer cannot take on the job's platen is refused
    // before anything is written.
    ztfilter::RasterInput page;
    if (raster) {
        const int opened = page.Open(argc, argv, ztfilter::PlatenOf(opt));
        if (opened < 0)
            return opened;
    }

    FILE *out = stdout;
    char printFile[512] = "";
    if (std::strstr(argv[0], ztapi::kFileOutputMark)) {
        out = OpenPrintFile(argv[1], printFile, sizeof printFile);
        if (!out) {
            std::fprintf(stderr, "DEBUG: fopen error = %s\n", printFile);
            ztfilter::ReportPrintFile(printFile);
            return kPrintFileOpenFailed;
        }
        ztfilter::SetUnfinishedFile(printFile);
    }
    PRINTJOB_PARAM *&job = openJob;
    int rc = ZTOpenPrinterFile(&job, out, opt);
    if (rc < 0) {
        ztfilter::StopIfCancelled();
        ztfilter::ReportOpen(rc);
        return Failed(rc);
    }
    // The inputs tell CUPS why they fail.
    rc = raster ? page.Feed(job) : ztfilter::ProcessApi(job, jobNumber, OwnerOf(argv[2]));
    if (rc < 0) {
        ztfilter::StopIfCancelled();
        return Failed(rc);
    }
    // 1: no band reached the job, the page is empty.
    const bool printed = rc == 0;
    ztfilter::StopIfCancelled();
    rc = ZTClosePrinter(job);
    job = nullptr;
    if (rc < 0) {
        ztfilter::StopIfCancelled();
        ztfilter::ReportBand(rc, !raster);
        return Failed(rc);
    }
    if (printed)
        ztfilter::ReportPage(opt.uiCopies);
    if (out != stdout) {
        // The viewer takes the print file once it is complete.
        ztfilter::SetUnfinishedFile(nullptr);
        fchmod(fileno(out), 0644);
        std::fclose(out);
    }
    signal(SIGTERM, SIG_IGN);
    ztfilter::FreeOptions();
    ppdClose(ppd);
    return rc;
}

int ExitStatus(int rc)
{
    return (rc & 0xFF) == 0 && rc != 0 ? 1 : (rc & 0xFF);
}

} // namespace ztfilter
