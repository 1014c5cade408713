// Closing a job: the end of the page (direct) or the end marker (spool), then
// the output file.
#include <sys/stat.h>

#include "PrintJob.h"
#include "SpoolBandFile.h"

namespace ztapi {

int32_t CloseJob(PRINTJOB_PARAM *job, bool keep)
{
    int32_t rc = 0;
    auto first = [&rc](int32_t r) {
        if (rc == 0 && r < 0)
            rc = r;
    };
    if (job->szSpoolPath[0] != '\0') {
        // A lost end marker would leave the filter waiting for more bands.
        if (job->pOutput && !EndSpoolFile(job->pOutput))
            rc = ZT_ERR_CLOSE;
    } else {
        int32_t trans = 0, end = 0, pipeline = 0, sink = 0;
        if (job->pTransWriter)
            trans = CloseXVMakeTransFileParam(job->pTransWriter);
        if (job->pPipeline) {
            end = XVEndPage(job->pPipeline, 0);
            pipeline = CloseXVImgProcessParam(job->pPipeline);
        }
        FILE *out = job->pSink ? job->pSink->pOutput : nullptr;
        if (job->pSink)
            sink = CloseXVSendDataParam(job->pSink);
        first(sink);
        first(pipeline);
        first(end);
        first(trans);
        if (!job->pPipeline)
            first(ZT_ERR_CLOSE);
        // Buffered bytes that cannot be written are a short write too.
        if (out && std::fflush(out) != 0)
            first(ZT_ERR_SINK_OUTPUT);
    }
    if (job->outputFile.IsOpen()) {
        // The stream belongs to the output file, which takes the name now
        // unless the job failed: a broken stream never replaces the file
        // that stands there.
        if (!keep || rc < 0)
            job->outputFile.Discard();
        else if (!job->outputFile.Commit())
            first(ZT_ERR_SINK_OUTPUT);
    } else if (job->pOutput) {
        // The viewer takes the print file once it is complete.
        if (job->bViewerFile)
            fchmod(fileno(job->pOutput), 0644);
        if (std::fclose(job->pOutput) != 0)
            first(job->szSpoolPath[0] != '\0' ? int32_t(ZT_ERR_CLOSE) : int32_t(ZT_ERR_SINK_OUTPUT));
    }
    // The host may end as soon as this returns: the job must be with the
    // print system by then. A job that is not is never printed later (a
    // host that reports it may print it again), and a job not kept is
    // dropped at once.
    if (job->szSpoolPath[0] != '\0') {
        const int handedOver = FinishPrintOperation(job->submission, keep ? PrintOperationWaitMs() : 0);
        if (keep && handedOver != 1)
            first(ZT_ERR_SUBMIT);
    }
    delete job;
    return rc;
}

} // namespace ztapi

int32_t ZTClosePrinter(PRINTJOB_PARAM *job)
{
    if (ztapi::IsNoJob(job))
        return ZT_ERR_CLOSE;
    return ztapi::CloseJob(job);
}
