/*
 * Joins two print jobs into one output whose header and job end come from the second file. Run
 * makes three passes in order. ProcessHeader only reads the first file's header, keeping its
 * flags, graphics count, platen and driver settings, then writes the second file's header with
 * those merged in. ProcessGraphic copies all of the first file's graphics and then the second's.
 * ProcessFooter keeps the first file's layout and dot count and writes the second file's footer
 * with both merged. The _WKD form sets wkd_ and a level: it checks the second job more strictly,
 * leaves driver settings alone, and sets byte 14 of graphics starts and layouts from the level.
 */
#include "CStackXvp.h"

#include <algorithm>

#include "XvpTool.h"

using namespace xvptool;

namespace {

/* Layer marks of the stacked white kind: the first file's and the second's. */
uint8_t FirstMark(int level)
{
    // Example: level 7 gives a first mark of 18 and a second mark of 0; level 5 gives 18 and 20.
    return level < 8 ? 18 : 22;
}
uint8_t SecondMark(int level)
{
    return level < 6 ? 20 : 0;
}

} // namespace

int CStackXvp::OpenInputs(const char *first, const char *second)
{
    if (in1_.Open(first, 0) != 0)
        return -101;
    if (in2_.Open(second, 0) != 0)
        return -102;
    return 0;
}

int CStackXvp::Open(const char *first, const char *second, const char *output)
{
    const int rc = OpenInputs(first, second);
    // The output is opened only when both inputs opened; -103 marks an output failure.
    return rc != 0 ? rc : out_.Open(output, 1) != 0 ? -103 : 0;
}

int CStackXvp::Open(const char *first, const char *second, int output)
{
    const int rc = OpenInputs(first, second);
    return rc != 0 ? rc : out_.Attach(output) != 0 ? -103 : 0;
}

void CStackXvp::Close()
{
    in1_.Close();
    in2_.Close();
    out_.Close();
}

int64_t CStackXvp::Process(int pause)
{
    return Run(pause);
}

int64_t CStackXvp_WKD::Process(int pause, int level)
{
    // Must be set before Run, because CopyGraphic and ProcessFooter read it.
    level_ = level;
    return Run(pause);
}

int64_t CStackXvp::Run(int pause)
{
    int64_t rc = ProcessHeader();
    if (rc >= 0)
        rc = ProcessGraphic(pause);
    if (rc >= 0)
        rc = ProcessFooter(pause);
    if (rc >= 0 && !out_.Flush())
        return XVT_ERR_WRITE;
    return rc;
}

int64_t CStackXvp::ProcessHeader()
{
    // The first file's header commands are read here but never written.
    for (;;) {
        const int64_t n = in1_.Read();
        if (n <= 0) {
            if (n < 0)
                return n;
            break;
        }
        last_ = n;
        if (in1_.IsJobStart()) {
            if (!KindIs(in1_, 12))
                return -302;
            if (!ClassP(in1_))
                return -303;
            flags1_ = in1_.HeaderByte(12);
            g1_ = in1_.HeaderByte(13);
        } else if (in1_.IsRecord(XVP_PLATEN)) {
            platen1_[0] = in1_.body.GetWord(2);
            platen1_[1] = in1_.body.GetWord(4);
        } else if (in1_.IsRecord(XVP_DRIVER_SETTINGS) && !wkd_) {
            // Kept only for the plain form, to be added to the second file's driver settings.
            ds14_ = in1_.body.GetByte(14);
            ds23_ = in1_.body.GetWord(23);
        } else if (in1_.IsRecord(XVP_HEAD_MOVE)) {
            break;
        }
    }
    /* The second file gives the output its job start and job end: without
     * exactly one job start there is no job to stack. */
    bool started = false;
    for (;;) {
        const int64_t n = in2_.Read();
        if (n <= 0) {
            if (n < 0)
                return Second(n);
            break;
        }
        last_ = n;
        if (in2_.IsJobStart()) {
            if (started)
                return Second(XVT_ERR_NO_JOB);
            started = true;
            if (!KindIs(in2_, 12))
                return -352;
            if (!ClassP(in2_))
                return -353;
            g2_ = in2_.HeaderByte(13);
            // Example: 4 graphics in the first file and 7 in the second make 11, which the plain
            // form refuses with -401.
            if (!wkd_ && g1_ + g2_ > 10)
                return -401;
            // The _WKD form needs a second job with flags 18 or 20 and exactly one graphics.
            if (wkd_ && in2_.HeaderByte(12) != 18 && in2_.HeaderByte(12) != 20)
                return -413;
            if (wkd_ && g2_ != 1)
                return -412;
            // Example: second flags 18 (0x12) ORed with first flags 20 (0x14) give 22 (0x16). Both
            // count bytes become g1 + g2.
            in2_.SetHeaderByte(12, uint8_t(in2_.HeaderByte(12) | flags1_));
            in2_.SetHeaderByte(13, uint8_t(g1_ + g2_));
            in2_.SetHeaderByte(14, uint8_t(g1_ + g2_));
            in2_.SetHeaderByte(15, 0);
        } else if (in2_.IsRecord(XVP_PLATEN)) {
            // Both files must use the same platen. If the first file had no platen record, the
            // second is compared with zeros.
            if (in2_.body.GetWord(2) != platen1_[0] || in2_.body.GetWord(4) != platen1_[1])
                return wkd_ ? -414 : -402;
        } else if (in2_.IsRecord(XVP_DRIVER_SETTINGS) && !wkd_) {
            // The sums wrap at the width of each field.
            in2_.body.SetByte(14, uint8_t(in2_.body.GetByte(14) + ds14_));
            in2_.body.SetWord(23, uint16_t(in2_.body.GetWord(23) + ds23_));
        }
        out_.Write(in2_);
        if (in2_.IsRecord(XVP_HEAD_MOVE))
            break;
    }
    if (!started)
        return Second(XVT_ERR_NO_JOB);
    return last_;
}

int64_t CStackXvp::CopyGraphic(CXvpCmd &in, bool second, bool *firstStart, int pause)
{
    for (;;) {
        const int64_t n = in.Read();
        if (n <= 0)
            return second ? Second(n) : n;
        last_ = n;
        if (in.IsRecord(XVP_PREVIEW))
            continue;
        if (in.IsRecord(XVP_GRAPHICS_START)) {
            // In the _WKD form, every graphics start from the first file gets the first mark.
            if (wkd_ && !second)
                in.body.SetByte(14, FirstMark(level_));
            // firstStart is shared across calls and cleared only by the second file's first
            // graphics start. Only that one gets the pause and the second mark; a pause of -1
            // leaves bytes 11 and 12 as read.
            if (second && *firstStart) {
                *firstStart = false;
                if (pause != -1) {
                    in.body.SetByte(11, 1);
                    in.body.SetByte(12, uint8_t(pause));
                }
                if (wkd_)
                    in.body.SetByte(14, SecondMark(level_));
            }
        }
        out_.Write(in);
        // Returns the positive read length at a graphics end. Returns 0 or a code when the file
        // ends or fails first.
        if (in.IsRecord(XVP_GRAPHICS_END))
            return n;
    }
}

int64_t CStackXvp::ProcessGraphic(int pause)
{
    bool firstStart = true;
    // Stops early, without error, if a file ends before its counted graphics.
    for (int i = 0; i < g1_; ++i) {
        const int64_t rc = CopyGraphic(in1_, false, &firstStart, pause);
        if (rc <= 0) {
            if (rc < 0)
                return rc;
            break;
        }
    }
    for (int i = 0; i < g2_; ++i) {
        const int64_t rc = CopyGraphic(in2_, true, &firstStart, pause);
        if (rc <= 0) {
            if (rc < 0)
                return rc;
            break;
        }
    }
    return last_;
}

int64_t CStackXvp::ProcessFooter(int pause)
{
    // Output position where the footer begins, for the job end's footer length.
    const int64_t footer = Position(out_);
    CXvpCmd layout1; /* the first file's layout record, kept */
    bool hasLayout1 = false;
    CCmdInk ink;
    for (;;) {
        // The first file's footer is read to its end and nothing from it is written directly. Only
        // its layout and dot count carry over.
        const int64_t n = in1_.Read();
        if (n <= 0) {
            if (n < 0)
                return n;
            break;
        }
        if (in1_.IsRecord(XVP_JOB_LAYOUT)) {
            layout1.Copy(in1_);
            if (wkd_)
                layout1.body.SetByte(14, FirstMark(level_));
            hasLayout1 = true;
        } else if (in1_.IsRecord(XVP_DOT_COUNT)) {
            ink.GetParam(in1_);
        }
    }
    for (;;) {
        const int64_t n = in2_.Read();
        /* A job without its job end is cut: the output would be too. */
        if (n <= 0)
            return Second(n < 0 ? n : XVT_ERR_NO_JOB_END);
        last_ = n;
        if (in2_.IsRecord(XVP_PREVIEW))
            continue;
        if (in2_.IsRecord(XVP_JOB_LAYOUT)) {
            const uint32_t len1 = hasLayout1 ? Length(layout1) : 0, len2 = Length(in2_);
            // Unlike CopyGraphic, the pause is written here whatever its value, cast to a byte.
            in2_.body.SetByte(11, 1);
            in2_.body.SetByte(12, uint8_t(pause));
            if (wkd_)
                in2_.body.SetByte(14, SecondMark(level_));
            /* Header with both lengths, then the first file's entries, then the second's. */
            TByteArray part;
            part.Copy(8, in2_.head.GetData());
            part.SetDWord(4, len1 + len2);
            out_.Write(part);
            // Each part is cut to the bytes actually held, so a record shorter than its length
            // field writes less.
            part.Copy(std::min<uint64_t>(len1, layout1.body.GetSize()), layout1.body.GetData());
            out_.Write(part);
            part.Copy(std::min<uint64_t>(len2, in2_.body.GetSize()), in2_.body.GetData());
            out_.Write(part);
            static const uint8_t zeros[4] = {};
            // Pads the merged body to a multiple of 4. Example: 32 + 38 = 70 bytes needs 2 zero
            // bytes; 68 needs none.
            part.Copy((4 - (len1 + len2) % 4) % 4, zeros);
            out_.Write(part);
            continue;
        }
        if (in2_.IsRecord(XVP_DOT_COUNT)) {
            if (wkd_)
                ink.AddParam_WKD(in2_, level_);
            else
                ink.AddParam(in2_);
            ink.SetParam(in2_);
        } else if (in2_.IsJobEnd()) {
            SetFooterLength(in2_, uint64_t(Position(out_) - footer));
            out_.Write(in2_);
            out_.WriteLastNULL();
            return last_;
        }
        out_.Write(in2_);
    }
}
