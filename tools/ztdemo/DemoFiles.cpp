/*
 * Reads the option text and creates the main job's outputs. Option text comes from a file through
 * ztfile::ReadWhole or from standard input, capped at kMaxOptionText in both cases. Outputs are
 * ztfile::NewFile objects opened by OpenOutput and finished by CommitOutput. WriteOutput and
 * WritePngOutput wrap that open, write, commit order, and errno values from the ztfile calls
 * become readable messages.
 */
#include "DemoFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ZtSample.h"

namespace {

constexpr mode_t kOutputMode = 0644;

std::string TooLarge()
{
    return "larger than " + std::to_string(kMaxOptionText) + " bytes";
}

bool ReadStandardInput(std::string *text, std::string *error)
{
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(0, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = std::strerror(errno);
            return false;
        }
        if (n == 0)
            return true;
        // The size is checked before appending, so the text never exceeds the cap. A chunk that
        // would cross it fails the whole read.
        if (text->size() + size_t(n) > kMaxOptionText) {
            *error = TooLarge();
            return false;
        }
        text->append(buf, size_t(n));
    }
}

/* Why `path` was not written, from the errno the caller-files calls left. */
std::string WriteProblem(const std::string &path, const char *what)
{
    // ztfile's own code for an existing non-regular file gets its own message instead of a system
    // reason.
    if (errno == ztfile::kNotRegular)
        return path + " exists and is not a regular file";
    return std::string(what) + " " + path + ": " + ztfile::Reason(errno);
}

} // namespace

bool ReadOptionText(const char *arg, std::string *text, std::string *error)
{
    if (std::strcmp(arg, "-") == 0)
        return ReadStandardInput(text, error);
    if (ztfile::ReadWhole(arg, text, kMaxOptionText))
        return true;
    *error = errno == EFBIG ? TooLarge() : ztfile::Reason(errno);
    return false;
}

std::string OutputProblem(const std::string &path)
{
    struct stat st;
    // lstat does not follow a symbolic link, so a link is reported as not a regular file. A
    // missing path is fine because it will be created.
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? "" : path + ": " + std::strerror(errno);
    return S_ISREG(st.st_mode) ? "" : path + " exists and is not a regular file";
}

bool OpenOutput(ztfile::NewFile *file, const std::string &path, std::string *error)
{
    if (file->Open(path.c_str(), kOutputMode))
        return true;
    *error = WriteProblem(path, "cannot create a file beside");
    return false;
}

bool CommitOutput(ztfile::NewFile *file, const std::string &path, std::string *error)
{
    if (file->Commit())
        return true;
    *error = WriteProblem(path, "cannot write");
    return false;
}

bool WriteOutput(const std::string &path, const uint8_t *data, size_t size, std::string *error)
{
    ztfile::NewFile f;
    if (!OpenOutput(&f, path, error))
        return false;
    FILE *file = f.Stream();
    // Nothing is written for size 0, so an empty output is just created and committed.
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size)) {
        *error = "cannot write " + path;
        return false;
    }
    return CommitOutput(&f, path, error);
}

bool WritePngOutput(const std::string &path, const uint8_t *pixels, int width, int height, int channels,
                    std::string *error)
{
    ztfile::NewFile f;
    if (!OpenOutput(&f, path, error))
        return false;
    FILE *file = f.Stream();
    if (file == nullptr) {
        *error = "cannot write " + path;
        return false;
    }
    // The file is committed only after the whole PNG has been written.
    return ztsample::WritePng(file, pixels, width, height, channels, error) && CommitOutput(&f, path, error);
}
