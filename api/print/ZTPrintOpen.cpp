// Opening a job: the option check, the mode choice, the output and the
// pipeline of a direct job.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>

#include "PrintJob.h"
#include "SpoolBandFile.h"
#include "ZTQ510PrintInfo.h"
#include "zt_config.h"

namespace ztapi {
namespace {

constexpr mode_t kViewerWriting = 0600; // the viewer sees the print file once it is complete
constexpr mode_t kOutputMode = 0666;    // narrowed by the file-mode mask, as any new file

bool Contains(const char *text, const char *part)
{
    return text && std::strstr(text, part) != nullptr;
}

int32_t Now()
{
    return int32_t(std::time(nullptr));
}

// Fills what every job takes from the adjusted record.
void FillJob(PRINTJOB_PARAM *job, const _ZTQ510_OPTION &opt, const PRINT_INFO &pi)
{
    job->bInk = opt.byInk != 0;
    job->iWidth = pi.iPlatenWidth;
    job->iHeight = pi.iPlatenHeight;
    job->iNextLine = 0;
}

int32_t OpenViewerFile(PRINTJOB_PARAM *job)
{
    if (GetProcessID(kViewerName) == -1)
        return ZT_ERR_OPEN_VIEWER;
    if (!MakeSharedFolder(ZT_SPOOL_FOLDER, kSpoolFolderMode))
        return ZT_ERR_OPEN_FILE;
    job->pOutput = CreateNumberedFile(ZT_SPOOL_FOLDER, kViewerExtension, Now(), kViewerWriting, job->szOutputPath,
                                      sizeof job->szOutputPath, &job->iJobTime);
    if (!job->pOutput) {
        job->szOutputPath[0] = '\0';
        return ZT_ERR_OPEN_FILE;
    }
    job->bViewerFile = 1;
    return 0;
}

int32_t OpenSpool(PRINTJOB_PARAM *job, const char *printer, const _ZTQ510_OPTION &opt)
{
    if (!MakeSharedFolder(ZT_SPOOL_FOLDER, kSpoolFolderMode))
        return ZT_ERR_OPEN_FILE;
    DeleteOldFile(ZT_SPOOL_FOLDER, kSpoolExtension, std::time(nullptr) - kOldSpoolSeconds);
    // Nothing is readable until the first band is complete.
    job->pOutput = CreateNumberedFile(ZT_SPOOL_FOLDER, kSpoolExtension, Now(), 0222, job->szSpoolPath,
                                      sizeof job->szSpoolPath, &job->iJobTime);
    if (!job->pOutput) {
        job->szSpoolPath[0] = '\0';
        return ZT_ERR_OPEN_FILE;
    }
    job->submission = StartPrintDriver(printer, job->iJobTime, opt);
    return 0;
}

// A failed open leaves no print file for the viewer to find.
int32_t Fail(PRINTJOB_PARAM *job, int32_t rc)
{
    const bool viewer = job->bViewerFile;
    char path[sizeof job->szOutputPath];
    std::memcpy(path, job->szOutputPath, sizeof path);
    CloseJob(job, false);
    if (viewer)
        unlink(path);
    return rc;
}

} // namespace

int32_t OpenDirect(PRINTJOB_PARAM *job, FILE *out, const _ZTQ510_OPTION &opt, bool toFile)
{
    PRINT_INFO pi;
    OUTPUT_INFO oi;
    ZTQ510_OptionToPrintInfo(&pi, opt);
    ZTQ510_OptionToOutputInfo(&oi, toFile ? 1 : 0, opt);
    SENDDATA_PARAM *sink = OpenSendDataParam(out);
    if (sink == reinterpret_cast<SENDDATA_PARAM *>(intptr_t(-1)))
        return ZT_ERR_OPEN_SINK;
    job->pSink = sink;
    int32_t rc = 0;
    _IMG_PROCESS_PARAM *p = OpenXVImgProcessParam(job->iWidth, sink, XVSendData, &rc, pi, oi);
    if (p == nullptr || p == reinterpret_cast<_IMG_PROCESS_PARAM *>(intptr_t(-1)))
        return rc < 0 ? rc : XV_ERR_PAGE_OPEN;
    job->pPipeline = p;
    if (rc < 0)
        return rc;
    if (opt.byTransLayer == 1) {
        // The trans file takes the place of the stream on the job's output.
        uint32_t err = 0;
        _MAKE_TRANS_FILE_PARAM *w = OpenXVMakeTransFileParam(p, job->iWidth, 1, opt.byPlatenSize, &err);
        if (w == reinterpret_cast<_MAKE_TRANS_FILE_PARAM *>(intptr_t(-1)) || w == nullptr)
            return int32_t(err) < 0 ? int32_t(err) : ZT_ERR_OPEN_SINK;
        job->pTransWriter = w;
    }
    return 0;
}

} // namespace ztapi

using namespace ztapi;

int32_t ZTOpenPrinter(PRINTJOB_PARAM **out, const char *printer, _ZTQ510_OPTION opt)
{
    if (!out)
        return ZT_ERR_OPEN_FILE; // a job nobody could close
    const int32_t check = ZTQ510_CheckOption(0, opt);
    if (check < 0)
        return check;
    FixJobName(&opt);
    auto *job = new (std::nothrow) PRINTJOB_PARAM();
    if (!job)
        return ZT_ERR_OPEN_SINK;
    ZTQ510_ModifyOption(&opt);
    PRINT_INFO pi;
    ZTQ510_OptionToPrintInfo(&pi, opt);
    FillJob(job, opt, pi);
    const bool fileOutput = Contains(printer, kFileOutputMark);

    int32_t rc = 0;
    if (opt.szFileName[0] != '\0') {
        const size_t n = strnlen(opt.szFileName, sizeof opt.szFileName);
        if (n >= sizeof job->szOutputPath)
            return Fail(job, ZT_ERR_OPEN_FILE);
        std::memcpy(job->szOutputPath, opt.szFileName, n);
        job->szOutputPath[n] = '\0';
        // Written as a new file beside the name: never into a file that
        // stands there, which may be another user's.
        if (!job->outputFile.Open(job->szOutputPath, kOutputMode) || !(job->pOutput = job->outputFile.Stream()))
            return Fail(job, ZT_ERR_OPEN_FILE);
    } else if (fileOutput) {
        if ((rc = OpenViewerFile(job)) < 0)
            return Fail(job, rc);
    } else {
        if ((rc = OpenSpool(job, printer, opt)) < 0)
            return Fail(job, rc);
        *out = job;
        return 0;
    }
    if ((rc = OpenDirect(job, job->pOutput, opt, fileOutput)) < 0)
        return Fail(job, rc);
    *out = job;
    return 0;
}

int32_t ZTOpenPrinterFile(PRINTJOB_PARAM **out, FILE *stream, _ZTQ510_OPTION opt)
{
    if (!stream || !out)
        return ZT_ERR_OPEN_FILE;
    const int32_t check = ZTQ510_CheckOption(0, opt);
    if (check < 0)
        return check;
    auto *job = new (std::nothrow) PRINTJOB_PARAM();
    if (!job)
        return ZT_ERR_OPEN_SINK;
    ZTQ510_ModifyOption(&opt);
    PRINT_INFO pi;
    ZTQ510_OptionToPrintInfo(&pi, opt);
    FillJob(job, opt, pi);
    const int32_t rc = OpenDirect(job, stream, opt, stream != stdout);
    if (rc < 0)
        return Fail(job, rc);
    *out = job;
    return 0;
}
