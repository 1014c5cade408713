// The main job's own files: options read with a size cap, and outputs that
// are written under a temporary name and renamed into place, never through a
// link and never over anything but a regular file.
#ifndef ZT_DEMO_FILES_H
#define ZT_DEMO_FILES_H

#include <cstddef>
#include <cstdint>
#include <string>

/* The most option text read, as for plists. */
constexpr size_t kMaxOptionText = 1 << 20;

/* A regular file, or standard input for "-", of at most kMaxOptionText
 * bytes; false with a message otherwise. */
bool ReadOptionText(const char *arg, std::string *text, std::string *error);

/* Empty when `path` may be written: it does not exist or is a regular file
 * (which is replaced); otherwise why not. */
std::string OutputProblem(const std::string &path);

/* A new file beside `path` (O_CREAT|O_EXCL|O_NOFOLLOW, mode 0644) that
 * Commit renames to `path`; dropped again when not committed. */
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    ~OutputFile();

    bool Open(const std::string &path, std::string *error);
    int fd() const { return fd_; }
    const std::string &TempPath() const { return temp_; }
    /* Closes the file and renames it into place. */
    bool Commit(std::string *error);

private:
    std::string path_, temp_;
    int fd_ = -1;
};

bool WriteOutput(const std::string &path, const uint8_t *data, size_t size, std::string *error);
bool WritePngOutput(const std::string &path, const uint8_t *pixels, int width, int height, int channels,
                    std::string *error);

#endif
