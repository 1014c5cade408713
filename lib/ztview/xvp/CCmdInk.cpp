/*
 * Fills the dot-count table from records and writes it back out as one. Every reader goes through
 * Take, whose mode makes each read count replace the held count, add to it or, for the white half
 * under AddParam_WKD, average with it. Build writes the 64-byte or 136-byte form, chosen by
 * length.
 */
#include "CCmdInk.h"

#include <algorithm>

namespace {

/* The white half averaged, weighted by the white kind. */
struct Average {
    uint32_t s, m, d;
    // Values 0 to 5 give (held + 3*read)/4, 6 or 7 give (held + 4*read)/5, and values above 7 give
    // (2*held + 4*read)/6; held 100 and read 200 at value 8 give 1000/6 = 166.
    explicit Average(int value) : s(value > 7 ? 1 : 0), m(value < 6 ? 3 : 4), d(4 + (value > 5) + (value > 7)) {}
    uint32_t operator()(uint32_t held, uint32_t read) const { return ((held << s) + read * m) / d; }
};

} // namespace

void CCmdInk::Take(const CXvpCmd &cmd, Mode mode, int value)
{
    // A header under 8 bytes gives length 0, which is read as the 16-byte-entry form.
    const uint32_t read = cmd.head.GetSize() >= 8 ? cmd.head.GetDWord(4) : 0;
    const Average average(value);
    // Average touches only the white-half counts and the white total; colour counts are still
    // summed.
    auto combine = [&](uint32_t &held, uint32_t v, bool whiteHalf) {
        if (mode == Mode::Get)
            held = v;
        else if (mode == Mode::Average && whiteHalf)
            held = average(held, v);
        else
            held += v;
    };
    const TByteArray &p = cmd.body;
    if (read == 64) {
        for (int e = 0; e < 8; ++e) {
            const uint8_t index = p.GetByte(8 * e);
            /* Entries name colours 0 to 7; any other index has no place in the table. */
            if (index < 8)
                combine(entry[index].count1, p.GetDWord(8 * e + 4), index < 4);
        }
    } else {
        for (int e = 0; e < 8; ++e) {
            const uint8_t index = p.GetByte(16 * e);
            if (index >= 8)
                continue;
            combine(entry[index].count1, p.GetDWord(16 * e + 4), index < 4);
            combine(entry[index].count2, p.GetDWord(16 * e + 8), index < 4);
            combine(entry[index].count3, p.GetDWord(16 * e + 12), index < 4);
        }
        if (read > 128) {
            combine(whiteTotal, p.GetDWord(128), true);
            combine(colourTotal, p.GetDWord(132), false);
        }
    }
    // When adding, the longer length is kept, so a single 136-byte record makes Build write the
    // long form.
    length = mode == Mode::Get ? read : std::max(length, read);
}

void CCmdInk::GetParam(const CXvpCmd &cmd)
{
    Take(cmd, Mode::Get, 0);
}

void CCmdInk::AddParam(const CXvpCmd &cmd)
{
    Take(cmd, Mode::Add, 0);
}

void CCmdInk::AddParam_WKD(const CXvpCmd &cmd, int value)
{
    Take(cmd, Mode::Average, value);
}

void CCmdInk::Build(CXvpCmd &cmd, bool white, bool colour) const
{
    // Only a length of exactly 64 gives the short form. Every entry gets its index byte, and a
    // half not asked for stays zero from Clear.
    const bool small = length == 64;
    const uint32_t n = small ? 64 : 136;
    cmd.head.SetSize(8);
    cmd.head.SetByte(0, '#');
    cmd.head.SetByte(1, '#');
    cmd.head.SetWord(2, XVP_DOT_COUNT);
    cmd.head.SetDWord(4, n);
    cmd.body.SetSize(n);
    cmd.body.Clear();
    for (int e = 0; e < 8; ++e) {
        const bool keep = e < 4 ? white : colour;
        if (small) {
            cmd.body.SetByte(8 * e, uint8_t(e));
            if (keep)
                cmd.body.SetDWord(8 * e + 4, entry[e].count1);
            continue;
        }
        cmd.body.SetByte(16 * e, uint8_t(e));
        if (keep) {
            cmd.body.SetDWord(16 * e + 4, entry[e].count1);
            cmd.body.SetDWord(16 * e + 8, entry[e].count2);
            cmd.body.SetDWord(16 * e + 12, entry[e].count3);
        }
    }
    if (!small) {
        cmd.body.SetDWord(128, white ? whiteTotal : 0);
        cmd.body.SetDWord(132, colour ? colourTotal : 0);
    }
}
