/*
 * Splits one colour-and-white job into a white file and a colour file in four passes that must run
 * in order, as Process calls them. PreProcess reads the whole input to count graphics that have
 * both sides and graphics that are colour only, and to take the mode and quality bytes; then it
 * rewinds. ProcessHeader copies each header command to both outputs, changed per side.
 * ProcessGraphic sends each raster record to one side and records each graphics' length, first
 * line and line count in that Side. ProcessFooter uses those figures to rebuild each side's
 * layout, dot count and job end.
 */
#include "CSplitXvp.h"

#include <cstring>
#include <initializer_list>

#include "XvpTool.h"

using namespace xvptool;

namespace {

/* A graphics start or layout entry as the white side keeps it. */
void ToWhite(TByteArray &p, int64_t at, bool first, uint8_t mode, uint8_t quality)
{
    // The colour flag is read before byte 0 is cleared, because it decides byte 10 below.
    const bool colour = p.GetByte(at) != 0;
    p.SetByte(at, 0);
    // Keeps bits 3 to 7 of byte 13 (0x0F becomes 0x08) and clears bit 0 of byte 14.
    p.SetByte(at + 13, p.GetByte(at + 13) & 0xF8);
    p.SetByte(at + 14, p.GetByte(at + 14) & 0xFE);
    if (first) {
        p.SetByte(at + 11, 0);
        p.SetByte(at + 12, 0);
    }
    // A graphics that also has colour gets byte 10 zeroed on the white side; a white-only one gets
    // the job's mode, but only when quality is non-zero.
    if (colour)
        p.SetByte(at + 10, 0);
    else if (quality != 0)
        p.SetByte(at + 10, mode);
}

void ToColour(TByteArray &p, int64_t at, bool first)
{
    p.SetByte(at + 1, 0);
    p.SetByte(at + 3, 1);
    // The mirror of ToWhite's masks: only the low two bits of byte 13 (0x0F becomes 0x03) and bit
    // 0 of byte 14 survive.
    p.SetByte(at + 13, p.GetByte(at + 13) & 0x03);
    p.SetByte(at + 14, p.GetByte(at + 14) & 0x01);
    // Bytes 11 and 12 are cleared only on the first colour entry and only when byte 14 is now 0.
    if (first && p.GetByte(at + 14) == 0) {
        p.SetByte(at + 11, 0);
        p.SetByte(at + 12, 0);
    }
}

} // namespace

// Each failure returns its own code (-101 input, -102 white, -103 colour) and stops there. Files
// opened before the failure stay open until Close.
int CSplitXvp::Open(const char *input, const char *white, const char *colour)
{
    if (in_.Open(input, 0) != 0)
        return -101;
    if (white_.Open(white, 1) != 0)
        return -102;
    if (colour_.Open(colour, 1) != 0)
        return -103;
    // The Sides write through these pointers, so they are set only once all three files are open.
    w_.out = &white_;
    c_.out = &colour_;
    return 0;
}

int CSplitXvp::Open(const char *input, int white, int colour)
{
    if (in_.Open(input, 0) != 0)
        return -101;
    if (white_.Attach(white) != 0)
        return -102;
    if (colour_.Attach(colour) != 0)
        return -103;
    w_.out = &white_;
    c_.out = &colour_;
    return 0;
}

void CSplitXvp::Close()
{
    in_.Close();
    white_.Close();
    colour_.Close();
}

int64_t CSplitXvp::Process()
{
    int64_t rc = PreProcess();
    if (rc >= 0)
        rc = ProcessHeader();
    if (rc >= 0)
        rc = ProcessGraphic();
    if (rc >= 0)
        rc = ProcessFooter();
    // A failed write anywhere in either output turns an otherwise good result into XVT_ERR_WRITE.
    if (rc >= 0 && (!white_.Flush() || !colour_.Flush()))
        return XVT_ERR_WRITE;
    return rc;
}

int64_t CSplitXvp::PreProcess()
{
    for (;;) {
        const int64_t n = in_.Read();
        if (n < 0)
            return n;
        if (n == 0)
            break;
        // Counts graphics with both flags and graphics with colour only. The mode is taken from
        // the last colour graphics start seen.
        if (in_.IsRecord(XVP_GRAPHICS_START)) {
            const bool colour = in_.body.GetByte(0) != 0, white = in_.body.GetByte(1) != 0;
            both_ += colour && white;
            colourOnly_ += colour && !white;
            if (colour)
                mode_ = in_.body.GetByte(10);
        } else if (in_.IsRecord(XVP_DRIVER_SETTINGS2)) {
            quality_ = in_.body.GetByte(14);
        }
    }
    // Rewinds the input so that ProcessHeader reads from the first command again.
    in_.Reset();
    return 0;
}

int64_t CSplitXvp::ProcessHeader()
{
    // Shift used for the driver-setting byte below: 3 when a mode was found, else 2.
    const int s = mode_ != 0 ? 3 : 2;
    bool started = false;
    for (;;) {
        const int64_t n = in_.Read();
        if (n < 0)
            return n;
        if (n == 0)
            break;
        last_ = n;
        // The colour side's copy is taken before in_ is changed, so the colour output keeps the
        // original bytes except where the copy is set explicitly.
        CXvpCmd copy;
        copy.Copy(in_);
        if (in_.IsJobStart()) {
            const uint8_t flags = in_.HeaderByte(12);
            // The job start must pass both helper checks and carry flags 18 or 20; anything else
            // ends the split with -301.
            if (!KindIn10To12(in_) || !ClassP(in_) || (flags != 18 && flags != 20))
                return -301;
            graphics_ = in_.HeaderByte(13);
            started = true;
            // Example: flags 18 (0x12) give 0x02 on the white side and 0x10 on the colour side;
            // flags 20 give 0x04 and 0x10.
            in_.SetHeaderByte(12, flags & 0xEF);
            in_.SetHeaderByte(15, 0);
            copy.SetHeaderByte(12, flags & 0xF0);
            copy.SetHeaderByte(15, 0);
            // With more than one graphics, the white side's two counts each drop by one and the
            // colour side is given a count of 1.
            if (graphics_ > 1) {
                in_.SetHeaderByte(13, uint8_t(in_.HeaderByte(13) - 1));
                in_.SetHeaderByte(14, uint8_t(in_.HeaderByte(14) - 1));
                copy.SetHeaderByte(13, 1);
                copy.SetHeaderByte(14, 1);
            }
        } else if (in_.IsRecord(XVP_DRIVER_SETTINGS)) {
            // Example: both 1, colourOnly 1, s 2 gives (1 + 1) << 2 = 8 on the colour side.
            copy.body.SetByte(14, uint8_t((both_ + colourOnly_) << s));
            copy.body.SetWord(23, 0);
            // Example: byte 14 of 12, colourOnly 1, s 2 gives d = 8. With a mode, d is doubled to
            // 16 when quality is non-zero, otherwise 8 - 4 * 1 = 4. The uint8_t cast wraps a
            // negative result.
            uint8_t d = uint8_t(in_.body.GetByte(14) - ((colourOnly_ << s) & 0xFF));
            if (mode_ != 0)
                d = quality_ != 0 ? uint8_t(2 * d) : uint8_t(d - 4 * both_);
            in_.body.SetByte(14, d);
        } else if (in_.IsRecord(XVP_FAST_MODE)) {
            // Only the white output gets byte 0 set to 1; the colour copy was taken earlier and
            // stays as read.
            in_.body.SetByte(0, 1);
        }
        white_.Write(in_);
        colour_.Write(copy);
        // The head-move record is written to both outputs before the header pass ends.
        if (in_.IsRecord(XVP_HEAD_MOVE))
            break;
    }
    // Without a job start there is no graphics count, so the split fails.
    if (!started)
        return -301;
    return last_;
}

int64_t CSplitXvp::OpenGraphic(Side &side)
{
    // Checked before the per-graphics arrays are indexed by count.
    if (side.count >= kMaxGraphics)
        return XVT_ERR_TOO_MANY;
    side.open = true;
    side.firstLine = -1;
    side.lastLine = -1;
    side.lines[side.count] = 0;
    // Output position at the graphics start; the graphics end subtracts it to give the length.
    side.start = Position(*side.out);
    return 0;
}

void CSplitXvp::Raster(Side &side)
{
    if (side.firstLine < 0)
        side.firstLine = line_;
    // Because each graphics start resets side.mode to -1, the first raster of a side always gets a
    // compression record. After that, one is written only when the input's mode changes.
    if (side.mode != inMode_) {
        side.out->WriteCompMode(uint8_t(inMode_));
        side.mode = inMode_;
    }
    // A line-number record goes out, and the line count grows, only when the line differs from the
    // one last written on this side.
    if (side.lastLine != line_) {
        side.out->WriteLineNo(uint16_t(line_));
        side.lastLine = line_;
        side.lines[side.count] += 1;
    }
    side.out->Write(in_);
}

int64_t CSplitXvp::ProcessGraphic()
{
    // One pass per graphics named in the job start. Each pass reads until a graphics end; reaching
    // end of file returns early.
    for (int g = 0; g < graphics_; ++g) {
        for (;;) {
            const int64_t n = in_.Read();
            if (n < 0)
                return n;
            if (n == 0)
                return last_;
            last_ = n;
            if (in_.IsRecord(XVP_GRAPHICS_START)) {
                const bool colour = in_.body.GetByte(0) != 0, white = in_.body.GetByte(1) != 0;
                // Both sides start closed with no mode written. The input's mode returns to 1
                // until a compression record changes it.
                w_.open = c_.open = false;
                w_.mode = c_.mode = -1;
                inMode_ = 1;
                if (white) {
                    if (OpenGraphic(w_) < 0)
                        return XVT_ERR_TOO_MANY;
                    CXvpCmd copy;
                    copy.Copy(in_);
                    // count has not yet been increased for this graphics, so count == 0 marks the
                    // side's first graphics.
                    ToWhite(copy.body, 0, w_.count == 0, mode_, quality_);
                    white_.Write(copy);
                }
                if (colour) {
                    if (OpenGraphic(c_) < 0)
                        return XVT_ERR_TOO_MANY;
                    CXvpCmd copy;
                    copy.Copy(in_);
                    ToColour(copy.body, 0, c_.count == 0);
                    colour_.Write(copy);
                }
            } else if (in_.IsRecord(XVP_COMPRESSION)) {
                inMode_ = in_.body.GetByte(0);
            } else if (in_.IsRecord(XVP_LINE_NUMBER)) {
                line_ = in_.body.GetWord(0);
            } else if (in_.IsRaster()) {
                const uint16_t code = in_.head.GetWord(2);
                // Records with code 0x5B or higher go to the white side, lower ones to the colour
                // side. They are dropped if that side has no open graphics.
                Side &side = code >= 0x5B ? w_ : c_;
                if (side.open)
                    Raster(side);
            } else if (in_.IsRecord(XVP_GRAPHICS_END)) {
                for (Side *side : {&w_, &c_}) {
                    if (!side->open)
                        continue;
                    CXvpCmd copy;
                    copy.Copy(in_);
                    const uint32_t first = uint32_t(side->firstLine < 0 ? 0 : side->firstLine);
                    copy.body.SetDWord(0, first);
                    side->out->Write(copy);
                    // The length covers everything from the graphics start up to and including
                    // this end record.
                    side->length[side->count] = uint32_t(Position(*side->out) - side->start);
                    side->first[side->count] = first;
                    side->count += 1;
                    side->open = false;
                }
                break;
            }
        }
    }
    return last_;
}

void CSplitXvp::Layout(Side &side, bool whiteSide)
{
    /* This side's entries, in order, with its own lengths and lines. */
    CXvpCmd copy;
    copy.head.Copy(in_.head);
    // Example: a side with 2 graphics gets a body of 64 zeroed bytes and a length field of 64.
    copy.head.SetDWord(4, uint32_t(side.count) * 32);
    copy.body.SetSize(uint64_t(side.count) * 32);
    copy.body.Clear();
    // Example: an input layout of length 96 holds 3 entries of 32 bytes.
    const int64_t entries = int64_t(Length(in_) / 32);
    int k = 0;
    for (int64_t e = 0; e < entries && k < side.count; ++e) {
        const int64_t at = e * 32;
        // White keeps the entries with byte 1 set, colour those with byte 0 set. The k-th kept
        // entry takes the k-th recorded length, first line and line count.
        const bool keep = whiteSide ? in_.body.GetByte(at + 1) != 0 : in_.body.GetByte(at) != 0;
        if (!keep)
            continue;
        std::memcpy(copy.body.GetData() + k * 32, in_.body.GetData() + at, 32);
        if (whiteSide)
            ToWhite(copy.body, k * 32, k == 0, mode_, quality_);
        else
            ToColour(copy.body, k * 32, k == 0);
        copy.body.SetDWord(k * 32 + 16, side.length[k]);
        copy.body.SetDWord(k * 32 + 20, side.first[k]);
        copy.body.SetDWord(k * 32 + 24, side.lines[k]);
        ++k;
    }
    side.out->Write(copy);
}

int64_t CSplitXvp::ProcessFooter()
{
    // Start of each output's footer, from which the job end's footer length is measured.
    w_.footer = Position(white_);
    c_.footer = Position(colour_);
    for (;;) {
        const int64_t n = in_.Read();
        if (n < 0)
            return n;
        if (n == 0)
            return last_;
        last_ = n;
        // Preview records are left out of both outputs.
        if (in_.IsRecord(XVP_PREVIEW))
            continue;
        if (in_.IsRecord(XVP_JOB_LAYOUT)) {
            Layout(w_, true);
            Layout(c_, false);
        } else if (in_.IsRecord(XVP_DOT_COUNT)) {
            // rec is filled once for white and again for colour from the same parsed input.
            CCmdInk ink;
            ink.GetParam(in_);
            CXvpCmd rec;
            ink.SetWhite(rec);
            white_.Write(rec);
            ink.SetColor(rec);
            colour_.Write(rec);
        } else if (in_.IsJobEnd()) {
            for (Side *side : {&w_, &c_}) {
                CXvpCmd copy;
                copy.Copy(in_);
                // Footer length is the number of bytes written to that side since its footer
                // began. The closing zero run follows the job end.
                SetFooterLength(copy, uint64_t(Position(*side->out) - side->footer));
                side->out->Write(copy);
                side->out->WriteLastNULL();
            }
            return last_;
        } else {
            white_.Write(in_);
            colour_.Write(in_);
        }
    }
}
