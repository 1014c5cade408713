/* Raster records: one line of one plane, decoded into the line buffer by the
 * compression in force and summed into the graphics' density planes (one
 * sample per raster byte across, eight lines per row). */
#include <algorithm>
#include <cstring>

#include "CXvpFile.h"

namespace {

// base is added to every error code a raster record raises, so the same fault reports a different
// code for each plane.
struct RasterPlane {
    uint16_t code;
    uint16_t type; /* colour channel 0-3, or the white plane type */
    const char *name;
    int base;
};

// Covers every code from 0x57 to 0x64. Colour types are the sample's offset in a four-sample
// pixel. White types are matched by their low byte against whiteSelector_, and the last two, whose
// low byte is 0xFF, match any selector.
const RasterPlane kPlanes[] = {
    {0x57, 3, "K", -1300},
    {0x58, 2, "Y", -1200},
    {0x59, 0, "C", -1000},
    {0x5A, 1, "M", -1100},
    {0x5B, 259, "W1", -1400},
    {0x5C, 258, "W4", -1700},
    {0x5D, 256, "W3", -1600},
    {0x5E, 257, "W2", -1500},
    {0x5F, 515, "W5", -1800},
    {0x60, 514, "W8", -2100},
    {0x61, 512, "W7", -2000},
    {0x62, 513, "W6", -1900},
    {0x63, 511, "W4ch Normal", -2200},
    {0x64, 767, "W4ch Reverse", -2300},
};

/* Dots a raster byte adds: four levels (2 bits a pixel) or two (1 bit). */
struct DotTables {
    uint16_t four[256], two[256];
    DotTables()
    {
        // four sums the byte's four 2-bit fields and scales by 512 / 3: 0x1B has fields 3, 2, 1
        // and 0, so 6 gives 1024. two gives 256 per set bit. A full byte gives 2048 in both.
        for (int b = 0; b < 256; ++b) {
            const int s = (b & 3) + (b >> 2 & 3) + (b >> 4 & 3) + (b >> 6 & 3);
            four[b] = uint16_t(512 * s / 3);
            two[b] = uint16_t(256 * __builtin_popcount(unsigned(b)));
        }
    }
};
// Built once at static initialisation.
const DotTables kDots;

// Compressed input is read in stack chunks of this size.
constexpr size_t kChunk = 4096;

} // namespace

// The line buffer is sized once per load at platen width x 1200 / 4 bytes plus one; a width of
// 12.0 gives 3600. With planes on, the RGBA buffer is made at the first graphics, and each
// graphics gets planes for its set when it has none. The white plane is made only when the white
// mode is nonzero.
int CXvpFile::ReadyBuffers()
{
    if (!lineBuf_) {
        lineCap_ = int64_t(s_.platenWidth * 1200.0f) / 4;
        if (lineCap_ < 0)
            lineCap_ = 0;
        lineBuf_.reset(static_cast<uint8_t *>(std::calloc(size_t(lineCap_) + 1, 1)));
        if (!lineBuf_) {
            lineCap_ = 0;
            return Error(-71, "alloc DIB memory");
        }
    }
    if (!planesOn_)
        return 0;
    const int full = int((lineCap_ + 3) / 4 * 4);
    if (!rgba_) {
        planeWidth_ = full;
        planeHeight_ = std::max(0, int(int64_t(s_.platenHeight * 1200.0f) / 8));
        stride_ = full;
        rgba_ = NewBlock(uint64_t(stride_) * uint64_t(planeHeight_) * 4);
        if (!rgba_)
            return Error(-71, "alloc DIB memory");
    }
    // A nonzero level nibble in payload byte 13 uses the full width; otherwise half, rounded to a
    // multiple of four. A line capacity of 3601 gives 3604 or 1804.
    planeWidth_ = (graphicsPayload_[13] & 0x0F) != 0 ? full : int((lineCap_ + 7) / 8 * 4);
    PlaneSet &set = sets_[size_t(planeCount_)];
    if (!set.colour && !(set.colour = NewPlane(4)))
        return Error(-71, "alloc DIB memory");
    if (s_.whiteMode != 0 && !set.white && !(set.white = NewPlane(1)))
        return Error(-62, "alloc DIB memory");
    return 0;
}

// A record starts with two big-endian positions, each divided by 8 and doubled at level 1: 0x0040
// gives 8, or 16. The rest is decoded into the line buffer and added to the planes unless the
// graphics is skipped or planes are off.
int CXvpFile::Raster(uint16_t code, uint32_t length)
{
    const RasterPlane *plane = nullptr;
    // For the codes Record passes here (0x57 to 0x64), the lookup always finds an entry.
    for (const RasterPlane &p : kPlanes)
        if (p.code == code)
            plane = &p;
    uint8_t pos[4];
    if (length < 4 || in_.Read(pos, 4) < 4)
        return Error(-32 + plane->base, "incomplete start command", plane->name);
    const bool white = code >= 0x5B;
    const uint8_t level = white ? s_.whiteLevel : s_.colourLevel;
    int64_t start = (pos[0] << 8 | pos[1]) >> 3;
    int64_t end = (pos[2] << 8 | pos[3]) >> 3;
    if (level == 1) {
        start *= 2;
        end *= 2;
    }
    int64_t dataEnd = start;
    int rasterError = 0;
    const char *text = Decode(length - 4, start, end, &dataEnd, &rasterError);
    if (rasterError != 0)
        return Error(rasterError + plane->base, text, plane->name);
    if (!skipping_ && planesOn_)
        Accumulate(plane->type, white, start, dataEnd);
    return 0;
}

// Decodes n record bytes into the line buffer from start, by compression_: 0 raw, 1 run-length,
// any other zlib. On success dataEnd is one past the last byte written; on failure error and the
// returned text describe the fault.
const char *CXvpFile::Decode(uint32_t n, int64_t start, int64_t end, int64_t *dataEnd, int *error)
{
    uint8_t *out = lineBuf_.get();
    const int64_t cap = lineCap_;
    if (compression_ == 0) {
        if (start + end + int64_t(n) > cap) {
            *error = -79;
            return "overflow raw raster. ";
        }
        if (in_.Read(out + start, n) < n) {
            *error = -80;
            return "incomplete raw raster. ";
        }
        *dataEnd = start + n;
        return nullptr;
    }
    if (compression_ == 1) {
        int64_t at = start;
        uint32_t left = n;
        while (left > 0) {
            uint8_t c;
            if (!in_.Byte(&c)) {
                *error = -81;
                return "incomplete compress raster. ";
            }
            --left;
            // A byte from 0x80 up repeats the next byte 257 - c times, so 0xFE gives 3 and 0x80
            // gives 129. A lower byte copies c + 1 literal bytes.
            if (c >= 0x80) {
                if (left == 0)
                    break; /* a repeat with nothing to repeat ends the data */
                uint8_t v;
                if (!in_.Byte(&v)) {
                    *error = -82;
                    return "incomplete compress repeat raster. ";
                }
                --left;
                const int64_t k = 257 - c;
                if (at < 0 || at + k > cap) {
                    *error = -83;
                    return "overflow compress repeat raster. ";
                }
                std::memset(out + at, v, size_t(k));
                at += k;
            } else {
                const int64_t k = int64_t(c) + 1;
                if (at < 0 || at + k > cap) {
                    *error = -84;
                    return "overflow compress raw raster. ";
                }
                /* A literal longer than the record would run into the next one. */
                if (uint32_t(k) > left || in_.Read(out + at, size_t(k)) < size_t(k)) {
                    *error = -85;
                    return "incomplete compress raw raster. ";
                }
                left -= uint32_t(k);
                at += k;
            }
        }
        *dataEnd = at;
        return nullptr;
    }
    /* zlib: one stream per raster record. */
    if (!zReady_) {
        // The stream state is made once per load and reset for each later record.
        if (inflateInit(&z_) != Z_OK) {
            *error = -81;
            return "incomplete compress raster. ";
        }
        zReady_ = true;
    } else {
        inflateReset(&z_);
    }
    if (start < 0 || start > cap) {
        *error = -84;
        return "overflow compress raw raster. ";
    }
    z_.next_out = out + start;
    z_.avail_out = uInt(cap - start);
    uint8_t chunk[kChunk];
    uint32_t left = n;
    int zr = Z_OK;
    // Stops early at stream end. Z_BUF_ERROR only means this chunk made no progress, so reading
    // goes on.
    while (left > 0 && zr != Z_STREAM_END) {
        const size_t want = std::min<size_t>(left, sizeof chunk);
        if (in_.Read(chunk, want) < want) {
            *error = -81;
            return "incomplete compress raster. ";
        }
        left -= uint32_t(want);
        z_.next_in = chunk;
        z_.avail_in = uInt(want);
        zr = inflate(&z_, Z_NO_FLUSH);
        // Output full while input still waits means the line would overflow.
        if (zr == Z_OK && z_.avail_out == 0 && z_.avail_in > 0) {
            *error = -84;
            return "overflow compress raw raster. ";
        }
        if (zr != Z_OK && zr != Z_STREAM_END && zr != Z_BUF_ERROR) {
            *error = -81;
            return "incomplete compress raster. ";
        }
    }
    // Input ran out before stream end: this is an overflow if the output was full, and an
    // incomplete record otherwise.
    if (zr != Z_STREAM_END) {
        *error = z_.avail_out == 0 ? -84 : -81;
        return *error == -84 ? "overflow compress raw raster. " : "incomplete compress raster. ";
    }
    // Record bytes after the stream end are skipped so the next record starts in place.
    if (in_.Read(nullptr, left) < left) {
        *error = -81;
        return "incomplete compress raster. ";
    }
    *dataEnd = start + int64_t(z_.total_out);
    return nullptr;
}

// Adds the decoded bytes from start to dataEnd, cut to the plane width, into one row of the
// current set. The row is line_ / 8, counted from the bottom when direction_ is 0, and lines
// outside the plane are dropped. Samples are held at 0xFFFF here; full coverage is applied when
// the sets are summed.
void CXvpFile::Accumulate(uint16_t type, bool white, int64_t start, int64_t dataEnd)
{
    if (size_t(planeCount_) >= sets_.size())
        return;
    PlaneSet &set = sets_[size_t(planeCount_)];
    uint16_t *plane = white ? set.white.get() : set.colour.get();
    if (plane == nullptr || planeHeight_ <= 0)
        return;
    // White planes take only types whose low byte matches whiteSelector_, or whose low byte is
    // 0xFF.
    if (white && (type & 0xFF) != uint16_t(whiteSelector_ & 0xFF) && (type & 0xFF) != 0xFF)
        return;
    int64_t row = line_ / 8;
    if (direction_ == 0)
        row = planeHeight_ - 1 - row;
    if (row < 0 || row >= planeHeight_)
        return;
    const uint8_t level = white ? s_.whiteLevel : s_.colourLevel;
    const uint16_t *dots = level != 0 ? kDots.four : kDots.two;
    const uint8_t *in = lineBuf_.get();
    const int64_t from = std::max<int64_t>(start, 0);
    const int64_t to = std::min<int64_t>(dataEnd, stride_);
    /* A blank byte adds nothing. Eight blank bytes are passed over at once;
     * within inked ones, where blank and inked bytes mix at random, no byte
     * is tested. */
    const int64_t step = white ? 1 : 4;
    // Colour samples lie four apart, starting at the channel's offset.
    uint16_t *p = white ? plane + row * stride_ : plane + row * stride_ * 4 + type;
    for (int64_t x = from; x < to;) {
        uint64_t eight;
        // memcpy reads the eight bytes without an unaligned load.
        if (to - x >= 8 && (std::memcpy(&eight, in + x, 8), eight == 0)) {
            x += 8;
            continue;
        }
        for (const int64_t end = std::min(x + 8, to); x < end; ++x) {
            const uint32_t v = uint32_t(p[step * x]) + dots[in[x]];
            p[step * x] = uint16_t(std::min<uint32_t>(v, 0xFFFF));
        }
    }
}
