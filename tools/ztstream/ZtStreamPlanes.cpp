#include <zlib.h>

#include "ZtStream.h"

namespace ztstream {

namespace {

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
    out.assign(expect + 1, 0);
    uLongf len = uLongf(out.size());
    if (uncompress(out.data(), &len, p, uLong(n)) != Z_OK)
        return false;
    out.resize(len);
    return true;
}

bool TwoBit(int type, bool white)
{
    if (type == 3 || type == 4)
        return true;
    return type == 5 && !white;
}

} // namespace

Planes DecodePlanes(const Stream &s, int layer, int32_t bytesPerLine, int binarizationType,
                    std::vector<std::string> *problems)
{
    Planes out;
    int mode = -1, line = -1;
    std::vector<uint8_t> data;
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
            std::vector<uint8_t> plane(count, 0);
            std::copy(data.begin(), data.end(), plane.begin() + long(left));
            out[line][r.code] = std::move(plane);
        }
    }
    return out;
}

} // namespace ztstream
