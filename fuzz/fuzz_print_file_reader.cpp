// The print-file reader on any bytes: a full load with planes and preview
// (within a small plane budget) and a header-only load. The error text must
// end inside the caller's buffer and a failed load must leave a reader that
// can be loaded again.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "CXvpFile.h"
#include "FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzFile file(data, size);
    CXvpFile f(file.path());
    f.SetPlaneBudget(48u << 20);
    char msg[CXvpFile::kMessageSize + 8];
    std::memset(msg, 'x', sizeof msg);
    uint32_t background = 0;
    const int rc = f.LoadData(msg, CXvpFile::kMessageSize, 0, &background, false, 0, true, 0);
    const bool wrote = msg[0] != 'x';
    if (msg[CXvpFile::kMessageSize] != 'x' || (wrote && std::memchr(msg, 0, CXvpFile::kMessageSize) == nullptr))
        abort(); // the text ran past its buffer or is not terminated
    if (rc == 0 && f.GetLayerCount() > 0)
        f.ReShow(int(f.layers().size()) - 1, false, background);
    (void)f.GetPrintTime();
    char small[7];
    std::memset(small, 'x', sizeof small);
    (void)f.LoadData(small, sizeof small - 1, 1, &background, true, 0, false, 0);
    if (small[sizeof small - 1] != 'x' || (small[0] != 'x' && std::memchr(small, 0, sizeof small - 1) == nullptr))
        abort();
    return 0;
}
