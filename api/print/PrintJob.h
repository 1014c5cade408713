// The job handle and the parts of the job code that its files share.
#ifndef ZT_API_PRINT_JOB_H
#define ZT_API_PRINT_JOB_H

#include <sys/types.h>

#include <cstdint>
#include <vector>

#include "CallerFiles.h"
#include "PrintOperations.h"
#include "SendData.h"
#include "XVImgProcess.h"
#include "XVTransFile.h"
#include "ZTPrint.h"

struct PRINTJOB_PARAM {
    char szSpoolPath[260];  // set for a spool job only
    char szOutputPath[260]; // output file or viewer print file
    int32_t iJobTime;       // names the spool file and the viewer print file
    _IMG_PROCESS_PARAM *pPipeline;
    _MAKE_TRANS_FILE_PARAM *pTransWriter;
    SENDDATA_PARAM *pSink;
    uint8_t bInk;                  // any ink set but colour only
    int32_t iWidth;                // page width in pixels at 600 dpi
    int32_t iHeight;               // page height in lines at 600 dpi
    int32_t iNextLine;             // first page line the pipeline has not received
    FILE *pOutput;                 // the file the job writes, none on a caller's stream
    uint8_t bViewerFile;           // the output is a print file for the file viewer
    std::vector<uint8_t> rgb;      // RGBA bands as RGB for the trans-file writer
    ztfile::NewFile outputFile;    // the option record's output, renamed into place at the close
    ztapi::PrintTicket submission; // a spool job's print operation
};

namespace ztapi {

constexpr const char *kFileOutputMark = "FileOutput";
constexpr const char *kViewerName = "ZTQ510FileViewer";
constexpr const char *kViewerExtension = ".xvq5";
constexpr const char *kSpoolExtension = ".tmp";
constexpr mode_t kSpoolFolderMode = 01777; // anyone leaves files, nobody removes another's
constexpr int kOldSpoolSeconds = 86400;

inline bool IsNoJob(const PRINTJOB_PARAM *j)
{
    return j == nullptr || j == reinterpret_cast<const PRINTJOB_PARAM *>(intptr_t(-1));
}

// Sink, pipeline and trans-file writer of a direct job on `out`.
int32_t OpenDirect(PRINTJOB_PARAM *job, FILE *out, const _ZTQ510_OPTION &opt, bool toFile);
// Closes what the job opened and frees it; the close's result. A job closed
// without `keep` leaves nothing at its output file's name.
int32_t CloseJob(PRINTJOB_PARAM *job, bool keep = true);

// The print operation of a spool job, started in the background; and the
// same on the calling thread, true once the print system took the job. With
// `wanted`, the job is held in the print system until `wanted` says whether
// it prints or is cancelled.
PrintTicket StartPrintDriver(const char *printer, int32_t jobNumber, const _ZTQ510_OPTION &opt);
bool RunPrintDriver(const char *printer, int32_t jobNumber, const _ZTQ510_OPTION &opt,
                    const StillWanted &wanted = nullptr);

// Process id of a running process of that name; -1 when there is none.
pid_t GetProcessID(const char *name);

} // namespace ztapi

#endif
