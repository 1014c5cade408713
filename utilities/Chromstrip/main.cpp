// chromstrip IN OUT: copies the PNG file IN to OUT without its cHRM and iCCP
// chunks. Exit status 0 when the copy ran to the end of IN, 255 on an error.
#include <sys/stat.h>

#include <cstdio>

#include "CallerFiles.h"
#include "ChunkCopy.h"

namespace {

// What was written stays in the output, as when the copy stops at an error.
int Stop(const char *message, FILE *in, ztfile::NewFile *out)
{
    std::fputs(message, stdout);
    if (in)
        std::fclose(in);
    if (out)
        out->Commit();
    return 255;
}

// Whether `path` names the file open as `in` (the same name, or a link).
bool IsInput(FILE *in, const char *path)
{
    struct stat si, so;
    return fstat(fileno(in), &si) == 0 && stat(path, &so) == 0 && si.st_dev == so.st_dev && si.st_ino == so.st_ino;
}

} // namespace

int main(int argc, char **argv)
{
    FILE *in = argc > 1 ? ztfile::OpenRegularStream(argv[1]) : nullptr;
    if (!in)
        return Stop("file read open error\n", nullptr, nullptr);
    if (argc > 2 && IsInput(in, argv[2])) {
        std::fputs("chromstrip: the output file is the input file\n", stderr);
        return Stop("file write open error\n", in, nullptr);
    }
    // A new file that takes the output's name once the copy is over.
    ztfile::NewFile output;
    FILE *out = argc > 2 && output.Open(argv[2], 0666) ? output.Stream() : nullptr;
    if (!out)
        return Stop("file write open error\n", in, nullptr);
    switch (chromstrip::copyWithoutProfiles(in, out)) {
    case chromstrip::CopyStatus::Done:
        break;
    case chromstrip::CopyStatus::NotPng:
        return Stop("not PNG file\n\n", in, &output);
    case chromstrip::CopyStatus::NoMemory:
        return Stop("can't create data\n\n", in, &output);
    case chromstrip::CopyStatus::ReadError:
        return Stop("file read error\n", in, &output);
    case chromstrip::CopyStatus::WriteError:
        return Stop("file write error\n", in, &output);
    }
    std::fclose(in);
    if (!output.Commit())
        return Stop("file write error\n", nullptr, nullptr);
    return 0;
}
