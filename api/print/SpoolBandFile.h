// The spool band file: the only channel between a spool job of the print API
// and the CUPS filter. Bands follow one another, each a 16-byte header
// (width, lines, bytes per pixel, first line; 32-bit little-endian) and its
// pixels; 32 zero bytes end the file. The file is mode 0222 while a band is
// being written and 0444 once it is complete, so the reader, another process,
// knows how far it may read.
#ifndef ZT_API_SPOOL_BAND_FILE_H
#define ZT_API_SPOOL_BAND_FILE_H

#include <sys/stat.h>
#include <sys/types.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

namespace ztapi {

constexpr size_t kSpoolHeaderSize = 16;
constexpr size_t kSpoolEndSize = 32;

struct SpoolBandHeader {
    int32_t width = 0;
    int32_t lines = 0;
    int32_t bytesPerPixel = 0;
    int32_t firstLine = 0;
};

void PutSpoolHeader(uint8_t out[kSpoolHeaderSize], const SpoolBandHeader &h);
SpoolBandHeader GetSpoolHeader(const uint8_t in[kSpoolHeaderSize]);

// Makes a missing folder (and the folders above it) with `mode` given on the
// folder itself, so the process's file-mode mask cannot narrow it. True when
// the folder is there.
bool MakeSharedFolder(const char *folder, mode_t mode);

// Deletes every entry of `folder` (ending in "/") whose name's last dot
// begins exactly `extension` (".tmp") and that was last modified at or before
// `limit`. Names without a dot stay.
void DeleteOldFile(const char *folder, const char *extension, time_t limit);

// Creates a new file `folder` + number + `extension`, the number starting at
// `first` and counting up while a name is taken; never through a link. The
// file gets `mode` on its descriptor. Its stream, or null.
FILE *CreateNumberedFile(const char *folder, const char *extension, int32_t first, mode_t mode, char *path,
                         size_t pathSize, int32_t *number);

// Writer: one band (mode 0222, header, pixels, flush, mode 0444). False when
// a byte could not be written.
bool AppendSpoolBand(FILE *f, const SpoolBandHeader &h, const uint8_t *pixels);
// Writer: the end marker, under the same handshake.
bool EndSpoolFile(FILE *f);

// Reader. The waits follow the writer's mode bits and the file's size.
struct SpoolWait {
    int polls = 50;
    int intervalUs = 100000;
    const volatile sig_atomic_t *stop = nullptr; // when set and non-zero, waiting ends
};

enum class SpoolRead {
    Band,  // a band was read
    End,   // the end marker, or the file ended where a header should be
    Short, // the file ended inside the pixels
    Bad,   // a header the page cannot hold
};

class SpoolBandReader {
public:
    SpoolBandReader() = default;
    ~SpoolBandReader();
    SpoolBandReader(const SpoolBandReader &) = delete;
    SpoolBandReader &operator=(const SpoolBandReader &) = delete;

    // Waits for the file to be readable by others and not empty, then opens
    // it; never through a link, only a regular file (a FIFO or a device is
    // never opened), and when `owner` is not (uid_t)-1 only one of that
    // owner. False when it cannot be opened.
    bool Open(const char *path, uid_t owner, SpoolWait wait = {});
    // The same checks on a descriptor already open; the reader owns it.
    bool Attach(int fd, uid_t owner, SpoolWait wait = {});
    // The next band: its header, and its pixels in `pixels`. Widths above
    // maxWidth, line counts above maxLines and bytes per pixel other than 3
    // and 4 are Bad, and pixels the file does not hold Short, before
    // anything is allocated.
    SpoolRead Next(SpoolBandHeader *h, std::vector<uint8_t> *pixels, int32_t maxWidth, int32_t maxLines);
    void Close();
    // The open file's status: its device and inode tell which file was read.
    bool Status(struct stat *st) const;

private:
    // Until the file is readable by others and longer than `size`, or the
    // polls run out; the reader goes on either way.
    void WaitFor(uint64_t size) const;
    bool ReadFully(void *to, size_t n);
    uint64_t Size() const;

    int fd_ = -1;
    uint64_t consumed_ = 0;
    SpoolWait wait_;
};

} // namespace ztapi

#endif
