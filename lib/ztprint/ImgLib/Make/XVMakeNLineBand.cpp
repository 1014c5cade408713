/* The three band steps of the line maker: colour conversion in three parts,
 * the choke window, and halftoning in up to three plane groups, the parts
 * and groups spread over up to the thread limit's threads. The workers
 * write disjoint lines (colour) or disjoint planes (halftoning) and take no
 * locks; every thread is joined before the call returns. */
#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>

#include "XVLineOrdering.h"
#include "XVMakeNLineInternal.h"

using namespace xvmake;

namespace {

int32_t FirstFailure(const int32_t *results, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (results[i] < 0)
            return results[i];
    return 0;
}

/* Runs fn(0) .. fn(tasks - 1), each once, on the caller and up to the
 * thread limit less one helpers that take the next task as they come free;
 * the first failure in task order. Fewer helpers when no thread can be had. */
template <typename Fn> int32_t RunTasks(int32_t tasks, Fn fn)
{
    int32_t results[8] = {};
    if (tasks > 8)
        return XV_ERR_MAKE_BAND;
    std::atomic<int32_t> next{0};
    auto loop = [&] {
        for (int32_t t; (t = next.fetch_add(1)) < tasks;)
            results[t] = fn(t);
    };
    const int32_t helpers = std::min(tasks, XVMakeThreadLimit()) - 1;
    std::thread pool[8];
    int32_t started = 0;
    for (; started < helpers; ++started) {
        try {
            pool[started] = std::thread(loop);
        } catch (const std::system_error &) {
            break;
        }
    }
    loop();
    for (int32_t i = 0; i < started; ++i)
        pool[i].join();
    return FirstFailure(results, tasks);
}

int32_t ConvertPart(_MAKE_NLINE_PARAM *h, uint8_t *rgb, const uint8_t *mask, int32_t firstLine, int32_t part,
                    int32_t lines, _LINE_ORDERING_DATA *out, int8_t cmykFlag)
{
    int32_t first, count;
    XVMakeColourPart(lines, part, &first, &count);
    return ConvertLines(h, rgb, mask, firstLine, first, count, out + first, cmykFlag, part);
}

int32_t Halftone(_MAKE_NLINE_PARAM *h, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out, int32_t lines,
                 int32_t perLine)
{
    if (IsNone(h))
        return XV_ERR_MAKE_NULL;
    if (!in || !out || lines < 0)
        return XV_ERR_MAKE_BAND;
    const size_t outLines = size_t(lines) * size_t(perLine);
    if (h->numbers.size() < outLines) {
        try {
            h->numbers.resize(outLines);
        } catch (const std::bad_alloc &) {
            return XV_ERR_MAKE_WINDOW;
        }
    }
    /* Every group would copy the same flags and count the same lines: the
     * caller does it once for all before the workers start. */
    NumberLines(h, in, out, lines, perLine, h->numbers.data());
    GroupFn groups[3];
    const int32_t count = Groups(h, groups);
    return RunTasks(count,
                    [&](int32_t g) { return HalftoneGroup(h, groups[g], in, out, lines, perLine, h->numbers.data()); });
}

} // namespace

int32_t xvmake::ConvertLines(_MAKE_NLINE_PARAM *h, uint8_t *rgb, const uint8_t *mask, int32_t firstLine, int32_t first,
                             int32_t count, _LINE_ORDERING_DATA *out, int8_t cmykFlag, int32_t part)
{
    for (int32_t j = 0; j < count; ++j) {
        const int32_t i = first + j;
        if (!rgb) {
            out[j].bNULL = 1;
            continue;
        }
        uint8_t *line = rgb + size_t(3) * size_t(h->width) * size_t(i);
        const uint8_t *maskLine = mask ? mask + size_t(h->width) * size_t(i) : nullptr;
        int32_t rc = XVSetRGBData_ForTransColor(h->colourMatch, line, part);
        if (rc < 0)
            return rc;
        if (h->grey)
            ToGrey(line, h->width);
        out[j].bNULL = 0;
        rc = XV_RGB8toCMYK16(h->convert, line, maskLine, h->width, &out[j], h->startPixel, firstLine + i, cmykFlag,
                             h->colourMatch, part);
        if (rc < 0)
            return rc;
    }
    return 0;
}

int32_t xvmake::HalftoneGroup(_MAKE_NLINE_PARAM *h, GroupFn fn, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out,
                              int32_t lines, int32_t perLine, const int32_t *numbers)
{
    for (int32_t i = 0; i < lines; ++i)
        for (int32_t k = 0; k < perLine; ++k) {
            const int32_t o = i * perLine + k;
            const int32_t rc = fn(h->bin, &in[i], &out[o], numbers[o]);
            if (rc < 0)
                return rc;
        }
    return 0;
}

void xvmake::NumberLines(_MAKE_NLINE_PARAM *h, const _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out, int32_t lines,
                         int32_t perLine, int32_t *numbers)
{
    int32_t counter = h->lineNo;
    for (int32_t i = 0; i < lines; ++i)
        for (int32_t k = 0; k < perLine; ++k) {
            _LINE_ORDERING_DATA &o = out[i * perLine + k];
            o.bInvalid = in[i].bInvalid;
            /* A page that prints no plane group has nothing to print. */
            o.bNULL = (h->colour || h->white) ? in[i].bNULL : 1;
            numbers[i * perLine + k] = in[i].bNULL ? counter : counter++;
        }
    h->lineNo = counter;
}

int32_t xvmake::Groups(const _MAKE_NLINE_PARAM *h, GroupFn groups[3])
{
    /* Plane groups are independent; the order gives the first failure. */
    int32_t count = 0;
    if (h->white)
        groups[count++] = XVBinarization_W;
    if (h->colour) {
        groups[count++] = XVBinarization_CM;
        groups[count++] = XVBinarization_KY;
    }
    return count;
}

void XVMakeColourPart(int32_t lines, int32_t part, int32_t *first, int32_t *count)
{
    const int32_t third = lines / 3;
    const int32_t twoThirds = int32_t(2 * int64_t(lines) / 3);
    const int32_t begin[3] = {0, third, twoThirds};
    const int32_t end[3] = {third, twoThirds, lines};
    if (part < 0 || part > 2 || lines <= 0) {
        *first = 0;
        *count = 0;
        return;
    }
    *first = begin[part];
    *count = end[part] - begin[part];
}

int32_t XVMake_N_BlockData_CMYK(_MAKE_NLINE_PARAM *h, uint8_t *rgb, const uint8_t *mask, int32_t firstLine,
                                int32_t lines, _LINE_ORDERING_DATA *out, int8_t cmykFlag)
{
    if (IsNone(h))
        return XV_ERR_MAKE_NULL;
    if (!out || lines < 0)
        return XV_ERR_MAKE_BAND;
    if (!rgb) {
        for (int32_t i = 0; i < lines; ++i)
            out[i].bNULL = 1;
        return 0;
    }
    for (int32_t i = 0; i < lines; ++i)
        if (!out[i].b16bit || !out[i].pp16bitData || out[i].iColorNum < h->planes ||
            out[i].iDataSize < h->startPixel + h->width)
            return XV_ERR_MAKE_BAND;
    /* Each part has its own conversion state: one thread per part at a time. */
    return RunTasks(3, [=](int32_t part) { return ConvertPart(h, rgb, mask, firstLine, part, lines, out, cmykFlag); });
}

int32_t XVMake_N_BlockData_Cut(_MAKE_NLINE_PARAM *h, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out, int32_t lines)
{
    if (IsNone(h))
        return XV_ERR_MAKE_NULL;
    if (!in || !out || lines < 0)
        return XV_ERR_MAKE_BAND;
    int32_t rc = 0;
    for (int32_t i = 0; i < lines; ++i) {
        h->linesIn += 1;
        if (h->windowLines == 1) {
            /* No delay: the line is finished where it lands. */
            rc = XVCopyLineOrderingData(&out[i], &in[i]);
            if (rc < 0)
                return rc;
            out[i].bInvalid = 0;
            if (out[i].bNULL) {
                h->cut->AddLine(nullptr);
            } else {
                h->cut->AddLine(&out[i]);
                h->cut->Cut(&out[i]);
            }
            continue;
        }
        _LINE_ORDERING_DATA *slot = &h->window[h->writeIndex];
        if (in[i].bNULL) {
            slot->bNULL = 1;
            h->cut->AddLine(nullptr);
        } else {
            rc = XVCopyLineOrderingData(slot, &in[i]);
            if (rc < 0)
                return rc;
            h->cut->AddLine(slot);
        }
        h->writeIndex = Advance(h->writeIndex, h->windowLines);
        h->readIndex = Advance(h->readIndex, h->windowLines);
        if (h->readIndex < 0) {
            out[i].bNULL = 1;
            out[i].bInvalid = 1;
            continue;
        }
        _LINE_ORDERING_DATA *middle = &h->window[h->readIndex];
        if (!middle->bNULL)
            h->cut->Cut(middle);
        rc = XVCopyLineOrderingData(&out[i], middle);
        if (rc < 0)
            return rc;
        out[i].bInvalid = 0;
    }
    return rc;
}

int32_t XVMake_N_BlockData_Bin(_MAKE_NLINE_PARAM *h, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out, int32_t lines)
{
    return Halftone(h, in, out, lines, 1);
}

int32_t XVMake_N_BlockData_Bin_DBL(_MAKE_NLINE_PARAM *h, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out,
                                   int32_t lines)
{
    return Halftone(h, in, out, lines, 2);
}
