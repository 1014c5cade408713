// One print-system job holding one raw document, standing in for the print
// core's job submission: create, start the document, stream it, finish.
#ifndef ZT_PLATFORM_PRINT_JOB_H
#define ZT_PLATFORM_PRINT_JOB_H

#include <cstddef>
#include <string>

namespace ztplat {

class PrintJob {
public:
    PrintJob() = default;
    ~PrintJob();
    PrintJob(const PrintJob &) = delete;
    PrintJob &operator=(const PrintJob &) = delete;

    // Creates a job with the title on the queue; its number, or a value <= 0.
    int Create(const std::string &queueId, const char *title);
    // Starts the one (last) document of the given MIME type; true on "continue".
    bool StartDocument(const char *format);
    // Streams bytes of the document; true when the print system continues.
    bool Write(const void *data, size_t len);
    // Ends the document; true when the print system took it.
    bool Finish();
    // Cancels the job.
    void Cancel();

    int JobId() const { return job_; }

private:
    std::string queue_;
    int job_ = 0;
    bool docOpen_ = false;
};

} // namespace ztplat

#endif
