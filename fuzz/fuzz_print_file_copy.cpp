// Print files copied to a printer with the driver's records inserted after
// the job-name record. Whatever the file holds, the copy must not depend on
// how the file is cut into chunks, each chunk's output keeps its length, and
// the whole output is the input with the block inserted (or appended), up to
// trailing zero bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzReader.h"
#include "ModifiedCopy.h"

namespace {

std::vector<uint8_t> Copy(const std::vector<uint8_t> &block, const std::vector<uint8_t> &in, size_t chunk,
                          ztq::JobNameWalker *walker)
{
    ztq::ModifiedCopy copy(block);
    std::vector<uint8_t> out(in.size());
    for (size_t at = 0; at < in.size(); at += chunk) {
        const size_t n = std::min(chunk, in.size() - at);
        copy.Feed(in.data() + at, n, out.data() + at);
    }
    if (walker)
        walker->Scan(in.data(), in.size());
    const std::vector<uint8_t> tail = copy.Finish();
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

bool Zeros(const std::vector<uint8_t> &v, size_t from)
{
    return std::all_of(v.begin() + std::ptrdiff_t(from), v.end(), [](uint8_t b) { return b == 0; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Chunk size (16 bits), marker byte, name length and name, then the file.
    FuzzReader r(data, size);
    const size_t chunk = std::max<size_t>(1, r.U16());
    const uint8_t marker = r.U8();
    const std::string name = r.Text(r.U8());
    const std::vector<uint8_t> in = r.Rest();
    uint8_t env[58] = {};
    const std::vector<uint8_t> block = ztq::BuildInsertBlock(name, env, marker);

    ztq::JobNameWalker walker;
    const std::vector<uint8_t> whole = Copy(block, in, in.size() ? in.size() : 1, &walker);
    if (Copy(block, in, chunk, nullptr) != whole)
        abort();  // the output depends on the chunk size

    const bool inserts = walker.Found() && walker.InsertAt() <= in.size();
    if (!inserts && in.size() % 10240 == 0) {
        if (whole != in)
            abort();  // a file without a job-name record on a whole block passes unchanged
        return 0;
    }
    std::vector<uint8_t> expected(in);
    const size_t at = inserts ? size_t(walker.InsertAt()) : in.size();
    expected.insert(expected.begin() + std::ptrdiff_t(at), block.begin(), block.end());
    const size_t common = std::min(expected.size(), whole.size());
    if (!std::equal(whole.begin(), whole.begin() + std::ptrdiff_t(common), expected.begin()) ||
        !Zeros(whole, common) || !Zeros(expected, common))
        abort();  // bytes lost, changed or moved
    if (whole.size() % 10240 != 0 && whole.size() != in.size())
        abort();  // an output that grew ends on a whole block
    return 0;
}
