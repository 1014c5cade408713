/* The density planes of a load: made at a graphics start, brought to one
 * scale at its end, summed into the total layer after the parse. */
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "CXvpFile.h"

namespace {

// Full coverage: a fully inked raster byte adds 2048 through either dot table, and a plane row
// sums eight lines, so 8 x 2048 = 16384.
constexpr uint32_t kFull = 16384;                    /* eight lines of full coverage */
// NewBlock uses calloc below this size (2 MiB) and an anonymous mapping from it up; Free tells the
// two apart by the length it holds.
constexpr uint64_t kMappedBlock = uint64_t(1) << 21; /* blocks this big get pages of their own */

// Indexed by inkCode. Normalise applies it only for codes 1 to 12, and entries up to 7 are 1, so
// those codes leave white as it is.
const float kInkFactor[13] = {1, 1, 1, 1, 1, 1, 1, 1, 1.25f, 1.5f, 1.75f, 1.25f, 1.5f};

// Caps a widened sample at full coverage: doubling 9000 in Normalise gives 18000, stored as 16384.
inline uint16_t Clamp(uint32_t v)
{
    return uint16_t(v > kFull ? kFull : v);
}

/* dst += times x src, held at full coverage (the same as adding src `times`
 * times, each sum held); plain enough to vectorise. */
void AddClamped(uint16_t *__restrict dst, const uint16_t *__restrict src, uint64_t n, uint32_t times)
{
    // The sum is made in 32 bits before the cap: dst 10000 plus twice 4000 is 18000, stored as
    // 16384.
    for (uint64_t i = 0; i < n; ++i) {
        const uint32_t v = uint32_t(dst[i]) + times * uint32_t(src[i]);
        dst[i] = uint16_t(v < kFull ? v : kFull);
    }
}

/* No sample above full coverage: the sum of the set alone is the set. */
bool WithinFull(const uint16_t *p, uint64_t n)
{
    // Flags are ORed instead of returning early, so the loop has no branch; an empty range counts
    // as within.
    uint32_t over = 0;
    for (uint64_t i = 0; i < n; ++i)
        over |= p[i] > kFull ? 1u : 0u;
    return over == 0;
}

} // namespace

// mapped is kBorrowed for planes another set owns, which are left alone. It is a byte length for
// mapped blocks, which are unmapped, and 0 for calloc'd ones, which are freed.
void CXvpFile::Free::operator()(void *p) const
{
    if (mapped == kBorrowed)
        return;
    if (mapped != 0)
        ::munmap(p, mapped);
    else
        std::free(p);
}

// Charges each block to used_ against budget_. Past the budget or on a failed allocation it
// returns an empty block and leaves used_ unchanged. A zero request becomes one byte, so success
// always gives a pointer. The min keeps the remaining-budget subtraction from wrapping once used_
// exceeds budget_. Both paths give zeroed memory, which the planes need because raster data is
// added onto them.
CXvpFile::Block<uint8_t> CXvpFile::NewBlock(uint64_t bytes)
{
    if (bytes == 0)
        bytes = 1;
    if (bytes > budget_ - std::min(used_, budget_) || bytes > SIZE_MAX)
        return Block<uint8_t>();
    if (bytes < kMappedBlock) {
        Block<uint8_t> b(static_cast<uint8_t *>(std::calloc(size_t(bytes), 1)));
        if (b)
            used_ += bytes;
        return b;
    }
    /* A page's planes take hundreds of megabytes, every page of them
     * touched once: huge pages fault a five-hundredth as often. */
    void *p = ::mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return Block<uint8_t>();
#ifdef MADV_HUGEPAGE
    ::madvise(p, size_t(bytes), MADV_HUGEPAGE);
#endif
    used_ += bytes;
    return Block<uint8_t>(static_cast<uint8_t *>(p), Free(size_t(bytes)));
}

// Two bytes per sample over stride_ x planeHeight_ x channels. The deleter is carried over so a
// mapped block is unmapped with its own length. A colour plane 4800 wide and 1000 rows high is
// 38.4 MB, so it is mapped.
CXvpFile::Block<uint16_t> CXvpFile::NewPlane(int channels)
{
    const uint64_t samples = uint64_t(stride_) * uint64_t(planeHeight_) * uint64_t(channels);
    Block<uint8_t> b = NewBlock(samples * 2);
    const Free how = b.get_deleter();
    return Block<uint16_t>(reinterpret_cast<uint16_t *>(b.release()), how);
}

// used_ restarts at zero so the next load has the whole budget; the line buffer is kept.
void CXvpFile::FreePlanes()
{
    sets_.clear();
    rgba_.reset();
    planeCount_ = 0;
    planeWidth_ = planeHeight_ = stride_ = 0;
    used_ = 0;
}

// Runs at graphics end. It spreads 600-dpi data over the full plane grid, then scales the white
// plane by white mode, ink code and driver settings.
void CXvpFile::Normalise(PlaneSet &set)
{
    const int w = planeWidth_, h = planeHeight_;
    const int64_t stride = stride_;
    uint16_t *colour = set.colour.get();
    uint16_t *white = set.white.get();
    const uint64_t samples = uint64_t(stride) * uint64_t(h);

    // Rows are taken upward and columns right to left so each source is read before a copy lands
    // on it. For h = 10, row 5 fills rows 0 and 1 and row 9 fills rows 8 and 9; source column j
    // fills columns 2j and 2j+1.
    if (s_.xResolution == 600 && s_.yResolution == 600) {
        /* Half the lines and half the bytes: the lower half rows, left half
         * columns, spread over the whole plane. */
        for (int k = 0; k < h / 2; ++k) {
            const int64_t src = h - h / 2 + k;
            const int64_t d0 = (h % 2) + 2 * k, d1 = d0 + 1;
            for (int j = w / 2 - 1; j >= 0; --j) {
                if (colour != nullptr) {
                    uint16_t px[4];
                    std::memcpy(px, colour + (src * stride + j) * 4, sizeof px);
                    for (int64_t d : {d0, d1}) {
                        std::memcpy(colour + (d * stride + 2 * j) * 4, px, sizeof px);
                        std::memcpy(colour + (d * stride + 2 * j + 1) * 4, px, sizeof px);
                    }
                }
                if (white != nullptr) {
                    const uint16_t v = white[src * stride + j];
                    for (int64_t d : {d0, d1})
                        white[d * stride + 2 * j] = white[d * stride + 2 * j + 1] = v;
                }
            }
        }
    } else if (s_.yResolution == 600) {
        /* Half the lines only: each lower-half row split over two rows. */
        for (int k = 0; k < h / 2; ++k) {
            // Same row order as above, but the sample is shared rather than copied: 2049 becomes
            // 1025 and 1024, so column totals are unchanged.
            const int64_t src = h - h / 2 + k;
            const int64_t d0 = (h % 2) + 2 * k, d1 = d0 + 1;
            auto split = [&](uint16_t *plane, int64_t n) {
                for (int64_t x = 0; x < n; ++x) {
                    const uint16_t v = plane[src * n + x];
                    plane[d0 * n + x] = uint16_t(v - v / 2);
                    plane[d1 * n + x] = uint16_t(v / 2);
                }
            };
            if (colour != nullptr)
                split(colour, stride * 4);
            if (white != nullptr)
                split(white, stride);
        }
    }
    // The steps below touch only the white plane.
    if (white == nullptr)
        return;
    // Mode 2 doubles white; mode 3 only caps it at full coverage.
    if (s_.whiteMode == 3 || s_.whiteMode == 2) {
        const uint32_t mul = s_.whiteMode == 2 ? 2 : 1;
        for (uint64_t i = 0; i < samples; ++i)
            white[i] = Clamp(white[i] * mul);
    }
    // When white levels are off and colour levels are on, each row is stretched to twice its
    // width. Index x takes x / 2, and the loop runs right to left so sources are read first, for
    // example row[9] takes row[4].
    if (s_.colourLevel != 0 && s_.whiteLevel == 0) {
        for (int y = 0; y < h; ++y) {
            uint16_t *row = white + int64_t(y) * stride;
            for (int x = w - 1; x >= 0; --x)
                row[x] = row[x / 2];
        }
    }
    if (s_.inkCode != 59 && s_.inkCode != 0 && s_.inkCode < 13) {
        const float f = kInkFactor[s_.inkCode];
        for (uint64_t i = 0; i < samples; ++i)
            white[i] = uint16_t(std::min(float(kFull), float(white[i]) * f));
    }
    // Bit 0 of driver-settings byte 30 raises white by dividing by 0.95 or 0.88: 8000 / 0.88 gives
    // 9090 after truncation.
    if (s_.ds[30] & 1) {
        const float d = xvql_ || s_.contentKind == 3 ? 0.95f : 0.88f;
        for (uint64_t i = 0; i < samples; ++i)
            white[i] = uint16_t(std::min(float(kFull), float(white[i]) / d));
    }
}

// A skipped graphics ends without counting. Otherwise planeCount_ advances even when planes are
// off or the table is full, so layer indices stay in step with the graphics.
int CXvpFile::GraphicsEnd()
{
    if (skipping_) {
        skipping_ = false;
        return 0;
    }
    if (!planesOn_ || size_t(planeCount_) >= sets_.size()) {
        planeCount_ += 1;
        return 0;
    }
    PlaneSet &set = sets_[size_t(planeCount_)];
    Normalise(set);
    // The new set gets a zeroed colour plane and a white plane of (p - 400) / 400 times the old
    // white: p = 600 on 8000 gives 4000, and p below 400 gives 0. A layer naming the moved set is
    // appended, and planeCount_ moves past both sets.
    if (set.white && s_.extraWhite != 0) {
        /* The extra white layer takes this set's place; the set itself moves up. */
        if (size_t(planeCount_) + 1 >= sets_.size() || layers_.size() >= layerCapacity_)
            return Error(-62, "alloc DIB memory");
        // The appended layer copies the last layer's kind, or takes 2 when there is none.
        const int kind = layers_.empty() ? 2 : layers_.back().kind;
        sets_[size_t(planeCount_) + 1] = std::move(set);
        PlaneSet &extra = sets_[size_t(planeCount_)];
        extra.colour = NewPlane(4);
        extra.white = NewPlane(1);
        if (!extra.colour || !extra.white)
            return Error(-62, "alloc DIB memory");
        const int32_t p = s_.DsWord23();
        const uint16_t *old = sets_[size_t(planeCount_) + 1].white.get();
        const uint64_t samples = uint64_t(stride_) * uint64_t(planeHeight_);
        for (uint64_t i = 0; i < samples; ++i) {
            const int32_t v = (p - 400) * int32_t(old[i]) / 400;
            extra.white[i] = uint16_t(std::clamp<int32_t>(v, 0, 0xFFFF));
        }
        layers_.push_back(Layer{planeCount_ + 1, kind});
        planeCount_ += 1;
    }
    planeCount_ += 1;
    return 0;
}

// When exactly one set is named exactly once and none of its samples exceeds full coverage,
// summing would change nothing. The total then borrows that set's planes, and kBorrowed keeps the
// total from freeing them. Any other case returns false and leaves the summing to TotalLayer.
bool CXvpFile::ShareTotal(PlaneSet &total, const std::vector<uint32_t> &times, bool withWhite)
{
    const PlaneSet *only = nullptr;
    for (size_t i = 0; i < sets_.size(); ++i) {
        if (times[i] == 0)
            continue;
        if (only != nullptr || times[i] != 1)
            return false;
        only = &sets_[i];
    }
    if (only == nullptr || !only->colour || (withWhite && !only->white))
        return false;
    const uint64_t samples = uint64_t(stride_) * uint64_t(planeHeight_);
    if (!WithinFull(only->colour.get(), samples * 4) || (withWhite && !WithinFull(only->white.get(), samples)))
        return false;
    total.colour = Block<uint16_t>(only->colour.get(), Free(Free::kBorrowed));
    if (withWhite)
        total.white = Block<uint16_t>(only->white.get(), Free(Free::kBorrowed));
    return true;
}

// After the parse, fills the first unused set with the sum of every set the layers name and
// appends a kind-3 layer for it. With no RGBA buffer, ReadyBuffers never ran with planes on, so
// there is nothing to sum.
int CXvpFile::TotalLayer()
{
    if (!rgba_ || size_t(planeCount_) >= sets_.size())
        return 0; /* no graphics with planes: nothing to sum */
    const int index = planeCount_;
    PlaneSet &total = sets_[size_t(index)];
    int rc = 0;
    const bool withWhite = s_.contentKind == 2 || s_.contentKind == 3;
    /* Each set once, times the entries that name it. */
    std::vector<uint32_t> times(sets_.size(), 0);
    // A set named by two layers is added twice; the total's own slot and out-of-range indices are
    // not counted.
    for (const Layer &l : layers_)
        if (l.planeSet >= 0 && size_t(l.planeSet) < sets_.size() && l.planeSet != index)
            times[size_t(l.planeSet)] += 1;
    if (ShareTotal(total, times, withWhite)) {
        layers_.push_back(Layer{index, 3});
        planeCount_ += 1;
        return 0;
    }
    // Fresh planes are zeroed, so AddClamped starts each sample from 0.
    total.colour = NewPlane(4);
    if (withWhite)
        total.white = NewPlane(1);
    if (!total.colour || (withWhite && !total.white)) {
        rc = Error(-62, "alloc DIB memory");
    } else {
        const uint64_t samples = uint64_t(stride_) * uint64_t(planeHeight_);
        for (size_t i = 0; i < sets_.size(); ++i) {
            const PlaneSet &set = sets_[i];
            if (times[i] == 0)
                continue;
            if (set.colour)
                AddClamped(total.colour.get(), set.colour.get(), samples * 4, times[i]);
            if (set.white && total.white)
                AddClamped(total.white.get(), set.white.get(), samples, times[i]);
        }
    }
    // The layer is appended even after a failed allocation, keeping planeCount_ past the total's
    // slot; the error is still returned.
    layers_.push_back(Layer{index, 3});
    planeCount_ += 1;
    return rc;
}
