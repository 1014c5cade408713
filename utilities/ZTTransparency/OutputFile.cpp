#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ztt {

bool WriteFileWhole(const std::string &path, const std::function<bool(FILE *, ImageError *)> &write, ImageError *err)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string name = folder + "/.ztt-XXXXXX";
    std::vector<char> tmp(name.begin(), name.end());
    tmp.push_back('\0');
    // mkostemp opens with O_CREAT|O_EXCL: never follows a link planted there.
    const int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0)
        return Fail(err, ImageStatus::WriteFailed, std::strerror(errno));
    FILE *f = fchmod(fd, 0644) == 0 ? fdopen(fd, "wb") : nullptr;
    if (!f) {
        const int e = errno;
        close(fd);
        unlink(tmp.data());
        return Fail(err, ImageStatus::WriteFailed, std::strerror(e));
    }
    ImageError local;
    bool ok = write(f, &local);
    if (ok && (std::fflush(f) != 0 || std::ferror(f)))
        ok = Fail(&local, ImageStatus::WriteFailed, std::strerror(errno));
    if (std::fclose(f) != 0 && ok)
        ok = Fail(&local, ImageStatus::WriteFailed, std::strerror(errno));
    if (ok && rename(tmp.data(), path.c_str()) != 0)
        ok = Fail(&local, ImageStatus::WriteFailed, std::strerror(errno));
    if (!ok) {
        unlink(tmp.data());
        if (err)
            *err = local;
    }
    return ok;
}

bool NamesSameFile(const std::string &a, const std::string &b)
{
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace ztt
