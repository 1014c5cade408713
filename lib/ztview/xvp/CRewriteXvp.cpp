/*
 * Rewrites one print file into another for three jobs that share CRewriteXvp's copying.
 * CModifyDivide2 sets per-graphics bytes, CPolyEXvp applies a polyester level, and CReversalXvp
 * puts colour graphics before white ones. Each Process runs stages of CopyUntil, which passes each
 * command through a change callback and writes it, stopping after a chosen command or at the job
 * end. It then calls Finish, which pads after a job end and flushes; ended_ and last_ carry across
 * stages.
 */
#include "CRewriteXvp.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "XvpTool.h"

using namespace xvptool;

namespace {

/* Polyester levels 0 to 4. */
struct PolyLevel {
    uint8_t graphicsMode, passes, driverByte;
    uint16_t driverWord;
    uint32_t whiteFactor;
};
// Indexed by level. graphicsMode goes to the white graphics start and the job layout, passes is
// added to driver settings byte 14, driverByte and driverWord replace bytes 15 and 23, and
// whiteFactor scales the white dot total.
constexpr PolyLevel kPoly[] = {
    {12, 0, 5, 400, 4}, {24, 1, 7, 500, 5}, {14, 2, 9, 600, 6}, {26, 3, 11, 700, 7}, {16, 4, 13, 800, 8},
};
/* Reversal pause by level 0 to 3. */
constexpr uint8_t kReversalPause[] = {0, 25, 45, 70};

// Stop test for copying through to the job end or the end of input.
bool Never(const CXvpCmd &)
{
    return false;
}
void Same(CXvpCmd &) {}

bool IsHeadMove(const CXvpCmd &c)
{
    return c.IsRecord(XVP_HEAD_MOVE);
}
bool IsGraphicsEnd(const CXvpCmd &c)
{
    return c.IsRecord(XVP_GRAPHICS_END);
}

} // namespace

int CRewriteXvp::Open(const char *input, const char *output)
{
    if (in_.Open(input, 0) != 0)
        return -101;
    if (out_.Open(output, 1) != 0)
        return -102;
    return 0;
}

int CRewriteXvp::Open(const char *input, int output)
{
    if (in_.Open(input, 0) != 0)
        return -101;
    if (out_.Attach(output) != 0)
        return -102;
    return 0;
}

void CRewriteXvp::Close()
{
    in_.Close();
    out_.Close();
}

// change returns a negative code to abort, 0 to write the command, or a positive value to drop it.
// The job end is checked before stop; it sets ended_ and always ends the copy. A stopping command
// is written before returning. End of input returns 0, which the rc > 0 tests of later stages
// treat as done.
template <typename Stop, typename Change> int64_t CRewriteXvp::CopyUntil(Stop stop, Change change)
{
    for (;;) {
        const int64_t n = in_.Read();
        if (n <= 0)
            return n;
        last_ = n;
        const int rc = change(in_);
        if (rc < 0)
            return rc;
        if (rc == 0)
            out_.Write(in_);
        if (in_.IsJobEnd()) {
            ended_ = true;
            return n;
        }
        if (stop(in_))
            return n;
    }
}

/* The padding follows a job end only; a file that ended early is copied as far as it goes. */
int64_t CRewriteXvp::Finish(int64_t rc)
{
    if (rc < 0)
        return rc;
    if (ended_)
        out_.WriteLastNULL();
    if (!out_.Flush())
        return XVT_ERR_WRITE;
    return last_;
}

int64_t CModifyDivide2::Process(uint8_t first, uint8_t second)
{
    auto keep = [](CXvpCmd &) { return 0; };
    int64_t rc = CopyUntil(IsHeadMove, keep);
    // Each graphics start gets byte 2 cleared and byte 14 set: first for the first graphics,
    // second for the next.
    for (int g = 0; g < 2 && rc > 0 && !ended_; ++g) {
        rc = CopyUntil(IsGraphicsEnd, [g, first, second](CXvpCmd &c) {
            if (c.IsRecord(XVP_GRAPHICS_START)) {
                c.body.SetByte(2, 0);
                c.body.SetByte(14, g == 0 ? first : second);
            }
            return 0;
        });
    }
    if (rc > 0 && !ended_)
        rc = CopyUntil(Never, [first, second](CXvpCmd &c) {
            // Job-layout entries are 32 bytes, so bytes 2 and 14 of entry 0 and bytes 34 and 46 of
            // entry 1 mirror the graphics starts.
            if (c.IsRecord(XVP_JOB_LAYOUT)) {
                c.body.SetByte(2, 0);
                c.body.SetByte(34, 0);
                c.body.SetByte(14, first);
                c.body.SetByte(46, second);
            }
            return 0;
        });
    return Finish(rc);
}

int64_t CPolyEXvp::Process(int level)
{
    if (level < 0 || level > 4)
        return XVT_ERR_LEVEL;
    const PolyLevel &L = kPoly[level];
    int64_t rc = CopyUntil(IsHeadMove, [this, &L](CXvpCmd &c) -> int {
        if (c.IsJobStart()) {
            if (!KindIs(c, 12))
                return -302;
            if (!ClassP(c))
                return -303;
            const uint8_t flags = c.HeaderByte(12);
            if (flags != 20 && flags != 4)
                return -401;
            // Flags 4 mean one graphics and 20 mean two; the job start's count in byte 13 must
            // agree.
            graphics_ = flags <= 16 ? 1 : 2;
            if (c.HeaderByte(13) != graphics_)
                return -402;
        } else if (c.IsRecord(XVP_DRIVER_SETTINGS)) {
            if (c.body.GetByte(10) != 0)
                return -403;
            if (c.body.GetByte(15) != 5)
                return -404;
            c.body.SetByte(9, 3);
            c.body.SetByte(14, uint8_t(c.body.GetByte(14) + L.passes));
            c.body.SetByte(15, L.driverByte);
            c.body.SetWord(23, L.driverWord);
        } else if (c.IsRecord(XVP_FAST_MODE)) {
            return 1; /* dropped */
        }
        return 0;
    });
    for (int g = 0; g < graphics_ && rc > 0 && !ended_; ++g) {
        rc = CopyUntil(IsGraphicsEnd, [g, &L](CXvpCmd &c) -> int {
            if (!c.IsRecord(XVP_GRAPHICS_START))
                return 0;
            const bool colour = c.body.GetByte(0) != 0, white = c.body.GetByte(1) != 0;
            // The first graphics must be white only and the second colour only, each with byte 10
            // zero.
            if (g == 0) {
                if (!white || colour)
                    return -405;
                if (c.body.GetByte(10) != 0)
                    return -406;
                c.body.SetByte(14, L.graphicsMode);
            } else {
                if (!colour || white)
                    return -407;
                if (c.body.GetByte(10) != 0)
                    return -408;
                c.body.SetByte(14, 1);
            }
            return 0;
        });
    }
    if (rc > 0 && !ended_)
        rc = CopyUntil(Never, [this, &L](CXvpCmd &c) {
            if (c.IsRecord(XVP_JOB_LAYOUT)) {
                c.body.SetByte(14, L.graphicsMode);
                if (graphics_ == 2)
                    c.body.SetByte(46, 1);
            } else if (c.IsRecord(XVP_DOT_COUNT)) {
                const uint32_t white = c.body.GetDWord(128);
                // The white total is scaled around 20: at level 2 (factor 6), 420 becomes 400 * 6
                // / 4 + 20 = 620; level 0 leaves it unchanged.
                if (white != 0)
                    c.body.SetDWord(128, (white - 20) * L.whiteFactor / 4 + 20);
            }
            return 0;
        });
    return Finish(rc);
}

int64_t CReversalXvp::Process(int level)
{
    if (level < 0 || level > 3)
        return XVT_ERR_LEVEL;
    // P goes into the colour graphics' pause byte 12, with bytes 11 and 14 set when it is nonzero;
    // level 2 gives 45.
    const uint8_t P = kReversalPause[level];
    bool moved = false;
    int64_t rc = CopyUntil(
        [this, &moved](const CXvpCmd &c) {
            moved = moved || c.IsRecord(XVP_HEAD_MOVE);
            return preview_ ? c.IsRecord(XVP_PREVIEW) : moved;
        },
        [this](CXvpCmd &c) -> int {
            if (c.IsJobStart()) {
                if (!KindIs(c, 12))
                    return -302;
                if (!ClassP(c))
                    return -303;
                graphics_ = c.HeaderByte(13);
                preview_ = c.HeaderByte(15) == 1;
            } else if (c.IsRecord(XVP_DRIVER_SETTINGS2)) {
                c.body.SetByte(14, 1);
            }
            return 0;
        });
    if (rc <= 0 || ended_)
        return Finish(rc);
    // Where the graphics begin, so the white pass can seek back to it after the colour pass.
    const int64_t graphicsAt = in_.file.GetPosition();

    /* One pass over the graphics: those whose start has `flag` set are copied
     * whole, the others passed over. A graphics with both flags would print
     * twice and is refused. */
    auto pass = [this](int flagByte, const std::function<void(CXvpCmd &)> &change) -> int64_t {
        for (int g = 0; g < graphics_; ++g) {
            bool copying = false;
            for (;;) {
                const int64_t n = in_.Read();
                if (n <= 0)
                    return n;
                last_ = n;
                if (in_.IsRecord(XVP_GRAPHICS_START)) {
                    if (in_.body.GetByte(0) != 0 && in_.body.GetByte(1) != 0)
                        return -409;
                    // Commands before a graphics start, and whole graphics with neither flag, are
                    // passed over in both passes.
                    copying = in_.body.GetByte(flagByte) != 0;
                    if (copying)
                        change(in_);
                }
                if (copying)
                    out_.Write(in_);
                if (in_.IsRecord(XVP_GRAPHICS_END))
                    break;
            }
        }
        return last_;
    };
    uint8_t Q = 0;
    // Colour pass: Q keeps the last colour start's own byte 12 before P replaces it.
    rc = pass(0, [P, &Q](CXvpCmd &c) {
        Q = c.body.GetByte(12);
        c.body.SetByte(11, P != 0);
        c.body.SetByte(12, P);
        c.body.SetByte(14, P != 0);
    });
    if (rc <= 0)
        return Finish(rc);
    in_.file.Seek(graphicsAt, SEEK_SET);
    bool firstWhite = true;
    // White pass: only the first white graphics takes the colour pause Q; the rest keep their own.
    rc = pass(1, [Q, &firstWhite](CXvpCmd &c) {
        if (firstWhite) {
            c.body.SetByte(11, Q != 0);
            c.body.SetByte(12, Q);
            firstWhite = false;
        }
    });
    if (rc <= 0)
        return Finish(rc);
    rc = CopyUntil(Never, [P](CXvpCmd &c) {
        if (!c.IsRecord(XVP_JOB_LAYOUT))
            return 0;
        // Entries are reordered to match the graphics: colour entries come first with pause P,
        // then white-only ones, the first of which takes q, the last colour entry's old byte 12.
        // Entries [white, colour] become [colour, white].
        const int64_t entries = int64_t(Length(c) / 32);
        std::vector<uint8_t> old(c.body.GetData(),
                                 c.body.GetData() + std::min<uint64_t>(c.body.GetSize(), entries * 32));
        int64_t k = 0;
        uint8_t q = 0;
        for (int64_t e = 0; e < entries; ++e)
            if (old[size_t(e * 32)] != 0) {
                std::memcpy(c.body.GetData() + k * 32, &old[size_t(e * 32)], 32);
                q = c.body.GetByte(k * 32 + 12);
                c.body.SetByte(k * 32 + 11, P != 0);
                c.body.SetByte(k * 32 + 12, P);
                c.body.SetByte(k * 32 + 14, P != 0);
                ++k;
            }
        bool first = true;
        for (int64_t e = 0; e < entries; ++e)
            if (old[size_t(e * 32 + 1)] != 0 && old[size_t(e * 32)] == 0) {
                std::memcpy(c.body.GetData() + k * 32, &old[size_t(e * 32)], 32);
                if (first) {
                    c.body.SetByte(k * 32 + 11, q != 0);
                    c.body.SetByte(k * 32 + 12, q);
                    first = false;
                }
                ++k;
            }
        return 0;
    });
    return Finish(rc);
}
