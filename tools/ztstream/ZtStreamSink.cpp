/*
 * Test sink that stands in for a write callback. Index 0 writes go straight to out; indexes 1 to 3
 * buffer in temp until a flush appends them to out. An optional refuse hook makes chosen calls
 * fail with -1.
 */
#include "ZtStream.h"

namespace ztstream {

int32_t Sink::Send(const uint8_t *data, int32_t length, void *param, int8_t pad4, int32_t index, int8_t flush)
{
    auto *s = static_cast<Sink *>(param);
    s->calls++;
    if (index < 0 || index > 3 || length < 0 || (length > 0 && data == nullptr))
        return -1;
    if (s->refuse && s->refuse(data, length, index, flush != 0))
        return -1;
    if (flush) {
        if (index == 0)
            return -1;
        s->out.insert(s->out.end(), s->temp[index].begin(), s->temp[index].end());
        s->temp[index].clear();
        return 0;
    }
    std::vector<uint8_t> &v = index == 0 ? s->out : s->temp[index];
    v.insert(v.end(), data, data + length);
    // Padding follows this call's length alone: 5 bytes get 3 zeros and 8 bytes get none.
    if (pad4)
        v.resize(v.size() + (4 - size_t(length) % 4) % 4, 0);
    return length;
}

void Sink::RefuseCode(uint16_t code)
{
    refuse = [code](const uint8_t *d, int32_t n, int32_t, bool) {
        return n >= 4 && d[0] == '#' && d[1] == '#' && BE16(d + 2) == code;
    };
}

} // namespace ztstream
