/*
 * Rebuilds a layer's raster planes from a stream's records. ForEachPlane keeps the latest
 * compression mode (0x0B) and line number (0x56) while it walks one layer's records, and turns
 * each plane record (0x57 to 0x64) into a whole, zero-filled line plane. DecodePlanes collects
 * those planes into a map. LayerInk gets dots per inch and the binarisation type from
 * ReadLayerRaster, works out the line width, and scans each plane for its outermost dots.
 */
#include <zlib.h>

#include <algorithm>

#include "ZtStream.h"

namespace ztstream {

namespace {

// PackBits-style runs: a header h from 0 to 127 copies h + 1 literal bytes, and a negative h
// repeats the next byte 1 - h times (h = -3 gives 4 copies). Fails on cut-off input or when the
// output would exceed `limit`.
bool UnpackBits(const uint8_t *p, size_t n, std::vector<uint8_t> &out, size_t limit)
{
    out.clear();
    for (size_t i = 0; i < n;) {
        int8_t h = int8_t(p[i++]);
        size_t len = h >= 0 ? size_t(h) + 1 : size_t(1 - h);
        if (out.size() + len > limit)
            return false;
        if (h >= 0) {
            if (i + len > n)
                return false;
            out.insert(out.end(), p + i, p + i + len);
            i += len;
        } else {
            if (i >= n)
                return false;
            out.insert(out.end(), len, p[i++]);
        }
    }
    return true;
}

bool Inflate(const uint8_t *p, size_t n, std::vector<uint8_t> &out, size_t expect)
{
    // One byte beyond `expect` leaves room for longer output to decode, so the caller's size check
    // can reject it instead of uncompress failing first.
    out.assign(expect + 1, 0);
    uLongf len = uLongf(out.size());
    if (uncompress(out.data(), &len, p, uLong(n)) != Z_OK)
        return false;
    out.resize(len);
    return true;
}

// Types 3 and 4 are two-bit throughout, type 5 only for colour planes, and any other type is
// one-bit.
bool TwoBit(int type, bool white)
{
    if (type == 3 || type == 4)
        return true;
    return type == 5 && !white;
}

} // namespace

void ForEachPlane(const Stream &s, int layer, int32_t bytesPerLine, int binarizationType,
                  const std::function<void(int line, uint16_t code, const std::vector<uint8_t> &plane)> &visit,
                  std::vector<std::string> *problems)
{
    // Mode and line carry over from record to record within the layer and start at -1; a plane
    // before any 0x56 record is reported.
    int mode = -1, line = -1;
    std::vector<uint8_t> data, plane;
    auto problem = [problems](const std::string &p) {
        if (problems)
            problems->push_back(p);
    };
    for (const auto &r : s.records) {
        if (r.layer != layer)
            continue;
        if (r.code == 0x0B && r.length >= 1) {
            mode = r.payload[0];
        } else if (r.code == 0x56 && r.length >= 2) {
            line = BE16(r.payload);
        } else if (r.code >= 0x57 && r.code <= 0x64 && r.length >= 4) {
            const bool white = r.code == 0x63 || r.code == 0x64;
            // Offsets become bytes: a shift of 2 for two-bit (4 pixels a byte), 3 for one-bit, so
            // 40 pixels two-bit is 10 bytes.
            const int shift = TwoBit(binarizationType, white) ? 2 : 3;
            const size_t count = white && binarizationType == 5 ? size_t(bytesPerLine) / 2 : size_t(bytesPerLine);
            const size_t left = BE16(r.payload) >> shift, right = BE16(r.payload + 2) >> shift;
            const std::string where = "line " + std::to_string(line) + " code " + std::to_string(r.code);
            if (line < 0 || left + right > count) {
                problem(where + ": offsets outside the line");
                continue;
            }
            const size_t mid = count - left - right;
            const uint8_t *d = r.payload + 4;
            const size_t n = r.length - 4;
            bool ok = true;
            // Any mode other than 1 or 2 copies the data as it is. A plane record shorter than 4
            // bytes matches no branch and is skipped without a problem.
            if (mode == 1)
                ok = UnpackBits(d, n, data, mid);
            else if (mode == 2)
                ok = Inflate(d, n, data, mid);
            else
                data.assign(d, d + n);
            if (!ok || data.size() != mid) {
                problem(where + ": data does not fill the space between the offsets");
                continue;
            }
            // The same buffer is reused for every plane, so `visit` must copy what it keeps.
            plane.assign(count, 0);
            std::copy(data.begin(), data.end(), plane.begin() + long(left));
            visit(line, r.code, plane);
        }
    }
}

Planes DecodePlanes(const Stream &s, int layer, int32_t bytesPerLine, int binarizationType,
                    std::vector<std::string> *problems)
{
    Planes out;
    ForEachPlane(
        s, layer, bytesPerLine, binarizationType,
        [&out](int line, uint16_t code, const std::vector<uint8_t> &plane) { out[line][code] = plane; }, problems);
    return out;
}

bool ReadLayerRaster(const Stream &s, int layer, LayerRaster *out)
{
    for (const auto &r : s.records) {
        if (r.layer != layer || r.code != 0x50)
            continue;
        // Only the layer's first 0x50 record is read; if it is too short the result is false.
        if (r.length < 16)
            return false;
        out->dpiAcross = BE16(r.payload + 6);
        out->dpiAlong = BE16(r.payload + 8);
        /* Byte 13: 1 for type 5, 5 for types 3 and 4, 0 for the one-bit types. */
        out->binarizationType = r.payload[13] == 1 ? 5 : r.payload[13] == 5 ? 3 : 6;
        return true;
    }
    return false;
}

InkExtent LayerInk(const Stream &s, int layer, int32_t width, std::vector<std::string> *problems)
{
    InkExtent ink;
    LayerRaster lr;
    if (width <= 0 || !ReadLayerRaster(s, layer, &lr) || (lr.dpiAcross != 600 && lr.dpiAcross != 1200) ||
        (lr.dpiAlong != 600 && lr.dpiAlong != 1200)) {
        if (problems)
            problems->push_back("no layer " + std::to_string(layer) + " of 600 or 1200 dpi");
        return ink;
    }
    // Width 1001 rounds up to 1008 pixels. Two-bit at 1200 dpi across: 1008 / 8 * 2 * 2 = 504
    // bytes a line.
    const int64_t paddedWidth = (int64_t(width) + 7) / 8 * 8;
    const bool twoBit = lr.binarizationType != 6;
    const int32_t bytesPerLine = int32_t(paddedWidth / 8 * (twoBit ? 2 : 1) * (lr.dpiAcross / 600));
    auto visit = [&](int line, uint16_t, const std::vector<uint8_t> &bytes) {
        const int row = line * 600 / lr.dpiAlong;
        /* Each plane's bits per pixel: white planes of type 5 are half as wide. */
        const int64_t bitsPerPixel = int64_t(bytes.size()) * 8 / paddedWidth;
        size_t first = bytes.size(), last = 0;
        for (size_t b = 0; b < bytes.size(); ++b)
            if (bytes[b]) {
                if (first == bytes.size())
                    first = b;
                last = b;
            }
        if (first == bytes.size() || bitsPerPixel <= 0)
            return;
        int firstBit = 0, lastBit = 7;
        // Bits are scanned from the most significant end. A first nonzero byte 3 of 0x20 gives bit
        // 26, and 26 / 4 is column 6.
        while (!(bytes[first] & (0x80 >> firstBit)))
            ++firstBit;
        while (!(bytes[last] & (0x80 >> lastBit)))
            --lastBit;
        const int from = int((int64_t(first) * 8 + firstBit) / bitsPerPixel);
        const int to = int((int64_t(last) * 8 + lastBit) / bitsPerPixel);
        // A value of -1 means no plane has set it yet, so the first plane with ink sets it and
        // later planes widen it.
        ink.firstColumn = ink.firstColumn < 0 ? from : std::min(ink.firstColumn, from);
        ink.lastColumn = std::max(ink.lastColumn, to);
        ink.firstRow = ink.firstRow < 0 ? row : std::min(ink.firstRow, row);
        ink.lastRow = std::max(ink.lastRow, row);
    };
    ForEachPlane(s, layer, bytesPerLine, lr.binarizationType, visit, problems);
    return ink;
}

} // namespace ztstream
