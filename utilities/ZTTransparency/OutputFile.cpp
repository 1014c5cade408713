#include "OutputFile.h"

#include <sys/stat.h>

#include <cerrno>

#include "CallerFiles.h"

namespace ztt {

bool WriteFileWhole(const std::string &path, const std::function<bool(FILE *, ImageError *)> &write, ImageError *err)
{
    // A new file of the user's, 0666 less the file-mode mask, renamed over
    // the name once whole; never written into what stands there.
    ztfile::NewFile out;
    FILE *f = out.Open(path.c_str(), 0666) ? out.Stream() : nullptr;
    if (!f)
        return Fail(err, ImageStatus::WriteFailed, ztfile::Reason(errno));
    ImageError local;
    bool ok = write(f, &local);
    if (ok && !out.Commit())
        ok = Fail(&local, ImageStatus::WriteFailed, ztfile::Reason(errno));
    if (!ok) {
        out.Discard();
        if (err)
            *err = local;
    }
    return ok;
}

FILE *OpenInputFile(const char *path, ImageError *err)
{
    FILE *f = ztfile::OpenRegularStream(path);
    if (!f)
        Fail(err, ImageStatus::OpenFailed, ztfile::Reason(errno));
    return f;
}

bool NamesSameFile(const std::string &a, const std::string &b)
{
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace ztt
