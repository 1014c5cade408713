// Printer replies: reply jobs and the TCP blocks that carry them.
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "Ztq2Parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Each parser below gets the same bytes, each in its own try block, so a throw from one still
    // lets the next run.
    std::vector<uint8_t> bytes(data, data + size);
    try {
        ZtBidi::ParseZtq2Job(bytes);
    } catch (const std::exception &) {
    }
    try {
        ZtBidi::ParseZtq2NetworkBidi(bytes);
    } catch (const std::exception &) {
    }
    try {
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        // Reads the bytes as a stream, with a callback that discards every block it is handed.
        ZtBidi::WalkZtq2NetworkBidi(1, in, [](uint32_t, const uint8_t *, size_t) {});
    } catch (const std::exception &) {
    }
    return 0;
}
