// chromstrip IN OUT: copies the PNG file IN to OUT without its cHRM and iCCP
// chunks. Exit status 0 when the copy ran to the end of IN, 255 on an error.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "ChunkCopy.h"

namespace {

int Stop(const char *message, FILE *in, FILE *out)
{
    std::fputs(message, stdout);
    if (in)
        std::fclose(in);
    if (out)
        std::fclose(out);
    return 255;
}

} // namespace

int main(int argc, char **argv)
{
    FILE *in = argc > 1 ? std::fopen(argv[1], "rb") : nullptr;
    if (!in)
        return Stop("file read open error\n", nullptr, nullptr);
    // Opened without truncating first: an output that is the input itself
    // (same name, a link to it) is refused before a byte of it is lost.
    const int fd = argc > 2 ? open(argv[2], O_WRONLY | O_CREAT | O_CLOEXEC, 0666) : -1;
    if (fd < 0)
        return Stop("file write open error\n", in, nullptr);
    struct stat si, so;
    if (fstat(fileno(in), &si) == 0 && fstat(fd, &so) == 0 && si.st_dev == so.st_dev && si.st_ino == so.st_ino) {
        close(fd);
        std::fputs("chromstrip: the output file is the input file\n", stderr);
        return Stop("file write open error\n", in, nullptr);
    }
    FILE *out = S_ISREG(so.st_mode) && ftruncate(fd, 0) != 0 ? nullptr : fdopen(fd, "wb");
    if (!out) {
        close(fd);
        return Stop("file write open error\n", in, nullptr);
    }
    switch (chromstrip::copyWithoutProfiles(in, out)) {
    case chromstrip::CopyStatus::Done:
        break;
    case chromstrip::CopyStatus::NotPng:
        return Stop("not PNG file\n\n", in, out);
    case chromstrip::CopyStatus::NoMemory:
        return Stop("can't create data\n\n", in, out);
    case chromstrip::CopyStatus::ReadError:
        return Stop("file read error\n", in, out);
    case chromstrip::CopyStatus::WriteError:
        return Stop("file write error\n", in, out);
    }
    std::fclose(in);
    if (std::fclose(out) != 0)
        return Stop("file write error\n", nullptr, nullptr);
    return 0;
}
