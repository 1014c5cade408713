// Spool band files as the CUPS filter reads them, while a writer that does
// what the input says works on the file: it appends bytes, makes the file
// unreadable (a band being written) or readable (complete), or cuts it
// shorter, one step before each band is asked for and one at every wait of
// the reader. Every band the reader hands on lies within the largest page
// and within what was ever written, and the reader's waits stay bounded.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzReader.h"
#include "SpoolBandFile.h"

namespace {

struct Writer {
    int fd = -1;
    FuzzReader *script = nullptr;
    uint64_t size = 0;    // the file's size now
    uint64_t written = 0; // the largest size it ever had
    int waits = 0;

    // One step of the script: op byte, then its argument.
    void Step()
    {
        if (!script || script->Left() == 0)
            return;
        switch (script->U8() % 4) {
        case 0: {
            const std::vector<uint8_t> b = script->Bytes(script->U16());
            if (!b.empty() && pwrite(fd, b.data(), b.size(), off_t(size)) == ssize_t(b.size()))
                size += b.size();
            written = std::max(written, size);
            break;
        }
        case 1:
            (void)fchmod(fd, 0222);
            break;
        case 2:
            (void)fchmod(fd, 0444);
            break;
        default: {
            const uint64_t cut = std::min<uint64_t>(size, script->U16());
            if (ftruncate(fd, off_t(size - cut)) == 0)
                size -= cut;
            break;
        }
        }
    }
};

Writer writer;

} // namespace

// The reader waits between its looks at the file by usleep: here each wait
// is a step of the writer instead of time passing.
extern "C" int usleep(useconds_t)
{
    ++writer.waits;
    writer.Step();
    return 0;
}

// Polls per wait (1 to 4), then the writer's steps: op byte (0 append a
// 16-bit count of bytes that follow, 1 mode 0222, 2 mode 0444, 3 cut a
// 16-bit count of bytes off the end) and its argument.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzReader script(data, size);
    const int polls = 1 + script.U8() % 4;
    const int fd = memfd_create("spool", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    writer = Writer{fd, &script};
    ztapi::SpoolBandReader r;
    const int readFd = open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
    (void)fchmod(fd, 0222); // the file as the print API creates it
    if (readFd < 0 || !r.Attach(readFd, uid_t(-1), {polls, 0})) {
        close(fd);
        writer = Writer{};
        return 0;
    }
    // The largest platen, 24 x 24 inches at 600 dpi.
    const int32_t maxWidth = 14400, maxLines = 14400;
    ztapi::SpoolBandHeader h;
    std::vector<uint8_t> px;
    uint64_t read = 0;
    int asked = 0;
    for (;;) {
        writer.Step();
        ++asked;
        if (r.Next(&h, &px, maxWidth, maxLines) != ztapi::SpoolRead::Band)
            break;
        if (h.width < 1 || h.width > maxWidth || h.lines < 1 || h.lines > maxLines ||
            (h.bytesPerPixel != 3 && h.bytesPerPixel != 4) ||
            px.size() != uint64_t(h.width) * uint64_t(h.lines) * uint64_t(h.bytesPerPixel))
            std::abort();
        read += ztapi::kSpoolHeaderSize + px.size();
        if (read > writer.written)
            std::abort(); // bytes the writer never wrote
    }
    if (writer.waits > asked * 2 * polls)
        std::abort(); // more waits than two per band asked for
    r.Close();
    close(fd);
    writer = Writer{};
    return 0;
}
