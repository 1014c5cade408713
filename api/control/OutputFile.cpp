#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ztctrl {

FILE *OpenOutput(const char *path, bool append)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
        fchmod(fd, 0644); // the file-mode mask does not narrow what other readers need
    } else if (errno == EEXIST) {
        fd = open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        struct stat st;
        if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (!append && ftruncate(fd, 0) != 0))) {
            close(fd);
            fd = -1;
        }
        if (fd >= 0)
            fcntl(fd, F_SETFL, (fcntl(fd, F_GETFL) & ~O_NONBLOCK) | (append ? O_APPEND : 0));
    }
    if (fd < 0)
        return nullptr;
    FILE *f = fdopen(fd, append ? "ab" : "wb");
    if (!f)
        close(fd);
    return f;
}

} // namespace ztctrl
