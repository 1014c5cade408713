// Spool band files as the CUPS filter reads them: every band the reader hands
// on lies within the largest page and within the file.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzFile.h"
#include "SpoolBandFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzFile file(data, size);
    const int fd = open(file.path(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    ztapi::SpoolBandReader r;
    if (!r.Attach(fd, uid_t(-1), {1, 0}))
        return 0;
    // The largest platen, 24 x 24 inches at 600 dpi.
    const int32_t maxWidth = 14400, maxLines = 14400;
    ztapi::SpoolBandHeader h;
    std::vector<uint8_t> px;
    uint64_t read = 0;
    while (r.Next(&h, &px, maxWidth, maxLines) == ztapi::SpoolRead::Band) {
        if (h.width < 1 || h.width > maxWidth || h.lines < 1 || h.lines > maxLines ||
            (h.bytesPerPixel != 3 && h.bytesPerPixel != 4) ||
            px.size() != uint64_t(h.width) * uint64_t(h.lines) * uint64_t(h.bytesPerPixel))
            std::abort();
        read += ztapi::kSpoolHeaderSize + px.size();
        if (read > size)
            std::abort();
    }
    return 0;
}
