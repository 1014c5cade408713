// File output: a new print file in the viewer's cache folder, only while the
// model's file viewer runs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "CallerFiles.h"
#include "SendPrnImpl.h"
#include "process_list.h"
#include "zt_config.h"

namespace {

// Print files are handed over readable by all, writable by no other user.
constexpr mode_t kWritingMode = 0600;
constexpr mode_t kHandOverMode = 0644;
constexpr int kNameTries = 1000; // later seconds tried when a name is taken

} // namespace

namespace ztq {
namespace {

#define ZTQ_MODEL_CACHE(id) ZT_CACHE_FOLDER "com.vantrel.print." id "/"

// Bits 32 and 512 have no viewer; bit 256 is served by the ZTQ8mHV viewer.
const FileOutputRow kRows[] = {
    {ZTQ_TYPE_ZT7, "ZT7FileViewer", "xv7", ZTQ_MODEL_CACHE("ZT7")},
    {ZTQ_TYPE_ZTQ2, "ZTQ2FileViewer", "xvq2", ZTQ_MODEL_CACHE("ZTQ2")},
    {ZTQ_TYPE_ZTQLUX, "ZTQluxFileViewer", "xvql", ZTQ_MODEL_CACHE("ZTQlux")},
    {ZTQ_TYPE_ZTQ8, "ZTQ8FileViewer", "xvq8", ZTQ_MODEL_CACHE("ZTQ8")},
    {ZTQ_TYPE_ZTQ8HV, "ZTQ8HVFileViewer", "xvq8m", ZTQ_MODEL_CACHE("ZTQ8HV")},
    {ZTQ_TYPE_ZTQ950HM, "ZTQ950HMFileViewer", "xvq95h", ZTQ_MODEL_CACHE("ZTQ950HM")},
    {ZTQ_TYPE_ZTQ260, "ZTQ260FileViewer", "xvq26r", ZTQ_MODEL_CACHE("ZTQ260")},
    {ZTQ_TYPE_ZTQ8M, "ZTQ8mHVFileViewer", "xvq8mf", ZTQ_MODEL_CACHE("ZTQ8mHV")},
    {ZTQ_TYPE_ZTQ510, "ZTQ510FileViewer", "xvq5", ZT_SPOOL_FOLDER},
};

} // namespace

const FileOutputRow *FileOutputRowOf(ZTQ_PRINTER_TYPE type)
{
    const FileOutputRow *row = nullptr;
    for (const FileOutputRow &r : kRows)
        if (type & r.bit)
            row = &r;
    return row;
}

} // namespace ztq

int CSendPrn::Impl::OpenFileOutput(const char *, ZTQ_PRINTER_TYPE type)
{
    const ztq::FileOutputRow *row = ztq::FileOutputRowOf(type);
    if (!row)
        return -99;
    pid_t pid = -1;
    bool listed = false;
    if (!ztplat::FindProcessByName(row->viewer, &pid, &listed) || !listed || pid == -1)
        return -99;

    // The shared folder: anyone may leave files, nobody removes another's.
    if (mkdir(row->folder, 0777) == 0)
        chmod(row->folder, 01777);

    const long long now = static_cast<long long>(time(nullptr));
    for (int i = 0; i < kNameTries; ++i) {
        char path[sizeof name];
        int n = std::snprintf(path, sizeof path, "%s%lld.%s", row->folder, now + i, row->extension);
        if (n < 0 || static_cast<size_t>(n) >= sizeof path)
            return -2;
        int fd = ztfile::CreateNew(path, kWritingMode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -2;
        }
        file = fd;
        std::snprintf(name, sizeof name, "%s", path);
        return 0;
    }
    return -2;
}

int CSendPrn::Impl::WriteFileOutput(const unsigned char *data, unsigned len)
{
    size_t done = 0;
    while (done < len) {
        ssize_t n = write(file, data + done, len - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -7;
        done += static_cast<size_t>(n);
    }
    return 0;
}

int CSendPrn::Impl::DiscardFileOutput()
{
    if (file < 0)
        return 0;
    // Only the file this output made: one put in its place stays.
    struct stat made, named;
    if (fstat(file, &made) == 0 && lstat(name, &named) == 0 && made.st_dev == named.st_dev &&
        made.st_ino == named.st_ino)
        unlink(name);
    close(file);
    file = -1;
    return 0;
}

int CSendPrn::Impl::CloseFileOutput()
{
    if (file < 0)
        return 0;
    fchmod(file, kHandOverMode);
    close(file);
    file = -1;
    return 0;
}
