/*
 * Estimates a job's print time from one pass over its commands. Process resets the header values.
 * ProcessHeader reads the graphics count, platen inches and quality flag up to the head move.
 * ProcessGraphic then reads that many graphics, each through ProcessGraphic_One, which turns the
 * start record and line range into scans via ProcessGraphic_CalcScan and turns scans into seconds
 * via GraphicTime.
 */
#include "CPrintTime.h"

#include <algorithm>

namespace {

/* Lines per scan of a white graphics by its ink code. */
uint32_t WhiteLinesPerScan(uint8_t inkCode)
{
    switch (inkCode) {
    case 8:
    case 11:
        return 288;
    case 9:
    case 12:
        return 240;
    default:
        return 336;
    }
}

} // namespace

uint32_t CPrintTime::ProcessGraphic_CalcScan(const Graphic &g, uint32_t span, uint8_t quality)
{
    const bool both = g.colour != 0 && g.white != 0;
    const bool paired = g.colour != 0 && g.mode != 0;
    /* Margins by resolution: 900, 1200, any other. */
    const uint32_t y = g.yResolution;
    const uint32_t limit = y == 900 ? 5140 : y == 1200 ? 6853 : 3427;
    const uint32_t twice = y == 900 ? 3880 : y == 1200 ? 5173 : 2587;
    const uint32_t margin = y == 900 ? 1260 : y == 1200 ? 1680 : 840;
    uint32_t s;
    bool closing = true;
    // With both colour and white and a span under limit, the span is covered twice plus one or two
    // margins, and no closing scans are added; from limit on, limit - 1 is added instead.
    if (both) {
        if (span < limit) {
            s = 2 * span + (span < twice ? 2 * margin : margin);
            closing = false;
        } else {
            s = span + limit - 1;
        }
    } else {
        s = span + margin;
    }
    uint32_t h;
    if (g.white == 0 || paired)
        h = paired ? 336 : 420;
    else
        h = WhiteLinesPerScan(g.inkCode);
    // Rounded up to whole scans: y 900, colour only and span 1000 give s 2260 over h 420, which is
    // 6 scans, plus 1 closing scan without the quality flag, so 7 per pass.
    uint32_t n = s / h + (s % h != 0);
    if (closing)
        n += y == 1200 ? (quality ? 3 : 2) : (quality ? 2 : 1);
    if (paired)
        n *= 2;
    return n * g.passes;
}

double CPrintTime::GraphicTime(const Graphic &g, uint32_t span, uint8_t quality, int inches)
{
    // Each scan costs the platen inches over 16.65 plus 0.6; 16 inches gives about 1.561, so 7
    // scans take about 10.9 seconds.
    const double perScan = inches / 16.65 + 0.15 + 0.15 + 0.3;
    return ProcessGraphic_CalcScan(g, span, quality) * perScan;
}

int CPrintTime::ProcessHeader()
{
    for (;;) {
        const int64_t n = cmd_.Read();
        if (n < 0)
            return int(n);
        if (n == 0)
            return 0;
        // The platen width is divided by 600 with integer division, so 9000 gives 15 inches; a
        // head move ends the header.
        if (cmd_.IsJobStart())
            graphicsCount = cmd_.HeaderByte(13);
        else if (cmd_.IsRecord(XVP_PLATEN))
            platenInches = cmd_.body.GetWord(2) / 600;
        else if (cmd_.IsRecord(XVP_DRIVER_SETTINGS2))
            qualityFlag = cmd_.body.GetByte(2);
        else if (cmd_.IsRecord(XVP_HEAD_MOVE))
            return 0;
    }
}

int CPrintTime::ProcessGraphic_One(double *time, uint8_t *pause)
{
    Graphic g;
    bool first = true;
    for (;;) {
        const int64_t n = cmd_.Read();
        if (n < 0)
            return int(n);
        if (n == 0) {
            // Reading past the last graphics leaves an empty Graphic, whose zero passes give a
            // time of 0.
            if (first)
                g = Graphic();
            break;
        }
        first = false;
        if (cmd_.IsRecord(XVP_GRAPHICS_START)) {
            const TByteArray &p = cmd_.body;
            g.colour = p.GetByte(0);
            g.white = p.GetByte(1);
            g.inkCode = g.white != 0 ? p.GetByte(2) : 0;
            g.passes = p.GetByte(3);
            g.yResolution = p.GetWord(8);
            g.mode = p.GetByte(10);
            g.pause = p.GetByte(11) != 0 ? p.GetByte(12) : 0;
        } else if (cmd_.IsRecord(XVP_LINE_NUMBER)) {
            const uint32_t line = cmd_.body.GetWord(0);
            g.lowLine = std::min(g.lowLine, line);
            g.highLine = std::max(g.highLine, line);
        } else if (cmd_.IsRecord(XVP_GRAPHICS_END)) {
            break;
        }
    }
    /* Without line records the span wraps to 2, as the printer's own count does. */
    const uint32_t span = g.highLine - g.lowLine + 1;
    *time = GraphicTime(g, span, qualityFlag, platenInches);
    *pause = g.pause;
    return 0;
}

int CPrintTime::ProcessGraphic(int *seconds)
{
    double total = 0, previous = 0;
    for (int i = 0; i < graphicsCount; ++i) {
        double t = 0;
        uint8_t pause = 0;
        const int rc = ProcessGraphic_One(&t, &pause);
        if (rc < 0)
            return rc;
        // A graphics' pause overlaps the previous graphics' time, and only the larger of the two
        // counts. Times 10 and 20, with the second graphics pausing 15, give 0 + 15, then + 20 and
        // rounding, for 35 seconds.
        total += std::max(double(pause), previous);
        previous = t;
    }
    *seconds = graphicsCount > 0 ? int(total + previous + 0.5) : 0;
    return 0;
}

int CPrintTime::Process(int *seconds)
{
    graphicsCount = 0;
    platenInches = 0;
    qualityFlag = 0;
    int rc = ProcessHeader();
    if (rc < 0)
        return rc;
    int s = 0;
    rc = ProcessGraphic(&s);
    if (rc < 0)
        return rc;
    ProcessFooter();
    if (seconds)
        *seconds = s;
    return 0;
}
