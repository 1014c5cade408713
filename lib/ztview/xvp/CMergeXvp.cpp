/*
 * Merges a white print file and a colour print file into one job. Process runs ProcessHeader,
 * ProcessGraphic and ProcessFooter in that order, and each stage uses fields set before it: the
 * colour platen, the white graphics count n_, the merged start bytes, the line range and the
 * merged graphics' length, which the footer writes into the job layout. The output's header and
 * footer come from the white file; the colour file adds its rasters, line positions and dot
 * counts.
 */
#include "CMergeXvp.h"

#include <limits>

#include "XvpTool.h"

using namespace xvptool;

namespace {

constexpr int64_t kEnded = std::numeric_limits<int64_t>::max();

} // namespace

int CMergeXvp::OpenInputs(const char *white, const char *colour)
{
    if (white_.Open(white, 0) != 0)
        return -101;
    if (colour_.Open(colour, 0) != 0)
        return -102;
    return 0;
}

int CMergeXvp::Open(const char *white, const char *colour, const char *output)
{
    const int rc = OpenInputs(white, colour);
    return rc != 0 ? rc : out_.Open(output, 1) != 0 ? -103 : 0;
}

int CMergeXvp::Open(const char *white, const char *colour, int output)
{
    const int rc = OpenInputs(white, colour);
    return rc != 0 ? rc : out_.Attach(output) != 0 ? -103 : 0;
}

void CMergeXvp::Close()
{
    white_.Close();
    colour_.Close();
    out_.Close();
}

int64_t CMergeXvp::Process()
{
    int64_t rc = ProcessHeader();
    if (rc >= 0)
        rc = ProcessGraphic();
    if (rc >= 0)
        rc = ProcessFooter();
    // The output is flushed only when every stage succeeded; a failed stage's code is returned as
    // it is.
    if (rc >= 0 && !out_.Flush())
        return XVT_ERR_WRITE;
    return rc;
}

int64_t CMergeXvp::ProcessHeader()
{
    bool started = false, moved = false;
    while (!moved) {
        // The colour header is checked but never written. It must declare one graphics and flags
        // 16, and its platen is kept to compare with the white one.
        const int64_t n = colour_.Read();
        if (n < 0)
            return Second(n);
        if (n == 0)
            break;
        last_ = n;
        if (colour_.IsJobStart()) {
            if (!KindIn10To12(colour_) || !ClassP(colour_) || colour_.HeaderByte(12) != 16 ||
                colour_.HeaderByte(13) != 1)
                return -352;
            started = true;
        } else if (colour_.IsRecord(XVP_PLATEN)) {
            platen_[0] = colour_.body.GetWord(2);
            platen_[1] = colour_.body.GetWord(4);
        } else if (colour_.IsRecord(XVP_HEAD_MOVE)) {
            moved = true;
        }
    }
    /* A colour file without its job start or header cannot be merged. */
    if (!started || !moved)
        return -352;
    started = moved = false;
    while (!moved) {
        const int64_t n = white_.Read();
        if (n < 0)
            return n;
        if (n == 0)
            break;
        last_ = n;
        if (white_.IsJobStart()) {
            const uint8_t flags = white_.HeaderByte(12);
            if (!KindIn10To12(white_) || !ClassP(white_) || (flags != 2 && flags != 4))
                return -303;
            n_ = white_.HeaderByte(13);
            // Flags 2 or 4 become 18 or 20 in the written white job start.
            white_.SetHeaderByte(12, uint8_t(flags | 0x10));
            started = true;
        } else if (white_.IsRecord(XVP_PLATEN)) {
            if (white_.body.GetWord(2) != platen_[0] || white_.body.GetWord(4) != platen_[1])
                return -402;
        } else if (white_.IsRecord(XVP_HEAD_MOVE)) {
            moved = true;
        }
        out_.Write(white_);
    }
    /* Without a graphics to merge into there is nothing to do. */
    if (!started || !moved || n_ == 0)
        return -303;
    return last_;
}

int64_t CMergeXvp::Step(CXvpCmd &in, bool colour, int64_t *pending, uint8_t *mode)
{
    // Reads one command. A compression record only updates this input's mode. A raster is preceded
    // by a compression record when that mode differs from the output's. Other records are not
    // written.
    const int64_t n = in.Read();
    if (n < 0)
        return colour ? Second(n) : n;
    // End of file counts as the graphics ending, so the other input carries on alone.
    if (n == 0) {
        *pending = kEnded;
        return 0;
    }
    last_ = n;
    if (in.IsRecord(XVP_COMPRESSION)) {
        *mode = in.body.GetByte(0);
    } else if (in.IsRaster()) {
        if (outMode_ != *mode) {
            out_.WriteCompMode(*mode);
            outMode_ = *mode;
        }
        out_.Write(in);
    } else if (in.IsRecord(XVP_LINE_NUMBER)) {
        const int64_t line = in.body.GetWord(0);
        /* Lines go out once each, in increasing order; a file whose lines go
         * back cannot be interleaved. */
        if (line < lastLine_)
            return colour ? -355 : -306;
        *pending = line;
    } else if (in.IsRecord(XVP_GRAPHICS_END)) {
        if (!colour) {
            // Held back and written after the interleave, with its first line filled in.
            whiteEnd_.Copy(in);
            hasWhiteEnd_ = true;
        }
        *pending = kEnded;
    }
    return n;
}

int64_t CMergeXvp::ProcessGraphic()
{
    // All white graphics but the last are copied unchanged; running out of input here gives -306.
    for (int i = 0; i < n_ - 1; ++i) {
        for (;;) {
            const int64_t n = white_.Read();
            if (n < 0)
                return n;
            if (n == 0)
                return -306;
            last_ = n;
            out_.Write(white_);
            if (white_.IsRecord(XVP_GRAPHICS_END))
                break;
        }
    }
    /* The next command of each, a preview record passed over once. */
    auto next = [](CXvpCmd &in) -> int64_t {
        int64_t n = in.Read();
        if (n > 0 && in.IsRecord(XVP_PREVIEW))
            n = in.Read();
        return n;
    };
    int64_t n = next(colour_);
    if (n < 0)
        return Second(n);
    if (n == 0 || !colour_.IsRecord(XVP_GRAPHICS_START))
        return -355;
    n = next(white_);
    if (n < 0)
        return n;
    if (n == 0 || !white_.IsRecord(XVP_GRAPHICS_START))
        return -306;
    for (int i = 6; i <= 9; ++i)
        if (white_.body.GetByte(i) != colour_.body.GetByte(i))
            return -403;
    colour10_ = colour_.body.GetByte(10);
    // White bits 2-3 are joined with colour bits 0-1; white 0x0F and colour 0x02 give 0x0E.
    merged13_ = uint8_t((white_.body.GetByte(13) & 0x0C) | (colour_.body.GetByte(13) & 0x03));
    white_.body.SetByte(0, 1);
    white_.body.SetByte(10, colour10_);
    white_.body.SetByte(13, merged13_);
    const int64_t start = Position(out_);
    out_.Write(white_);

    int64_t pendW = -1, pendC = -1;
    uint8_t modeW = 1, modeC = 1;
    while (pendW != kEnded || pendC != kEnded) {
        if (lastLine_ < pendW && lastLine_ < pendC) {
            const int64_t line = pendW <= pendC ? pendW : pendC;
            out_.WriteLineNo(uint16_t(line));
            if (firstLine_ < 0)
                firstLine_ = line;
            lastLine_ = line;
        }
        if (pendC == lastLine_) {
            const int64_t rc = Step(colour_, true, &pendC, &modeC);
            if (rc < 0)
                return rc;
        }
        if (pendW == lastLine_) {
            const int64_t rc = Step(white_, false, &pendW, &modeW);
            if (rc < 0)
                return rc;
        }
    }
    if (hasWhiteEnd_) {
        whiteEnd_.body.SetDWord(0, uint32_t(firstLine_ < 0 ? 0 : firstLine_));
        out_.Write(whiteEnd_);
    }
    mergedLength_ = uint32_t(Position(out_) - start);
    return last_;
}

int64_t CMergeXvp::ProcessFooter()
{
    CCmdInk ink;
    for (;;) {
        const int64_t n = colour_.Read();
        if (n < 0)
            return Second(n);
        if (n == 0)
            break;
        // Each colour dot-count record replaces the table's named entries, so the last one read
        // wins.
        if (colour_.IsRecord(XVP_DOT_COUNT))
            ink.GetParam(colour_);
    }
    for (;;) {
        const int64_t n = white_.Read();
        // If the white file ends before its job end, last_ is returned with no trailing padding.
        if (n <= 0)
            return n < 0 ? n : last_;
        last_ = n;
        if (white_.IsRecord(XVP_PREVIEW))
            continue;
        if (white_.IsRecord(XVP_JOB_LAYOUT)) {
            // The last graphics' 32-byte job-layout entry gets the merged start's colour flag, its
            // bytes 10 and 13, its length and its first line; with n_ = 3 the entry starts at byte
            // 64.
            const int64_t e = int64_t(n_ - 1) * 32;
            white_.body.SetByte(e, 1);
            white_.body.SetByte(e + 10, colour10_);
            white_.body.SetByte(e + 13, merged13_);
            white_.body.SetDWord(e + 16, mergedLength_);
            white_.body.SetDWord(e + 20, uint32_t(firstLine_ < 0 ? 0 : firstLine_));
        } else if (white_.IsRecord(XVP_DOT_COUNT)) {
            // White counts are added onto the colour counts, and the sum replaces the white
            // record.
            ink.AddParam(white_);
            ink.SetParam(white_);
        }
        out_.Write(white_);
        if (white_.IsJobEnd()) {
            out_.WriteLastNULL();
            return last_;
        }
    }
}
