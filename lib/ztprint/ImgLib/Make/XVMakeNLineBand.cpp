/* The three band steps of the line maker: colour conversion on three
 * threads, the choke window, and halftoning on three threads. The workers
 * write disjoint lines (colour) or disjoint planes (halftoning) and take no
 * locks; every thread is joined before the call returns. */
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "XVLineOrdering.h"
#include "XVMakeNLineInternal.h"

using namespace xvmake;

namespace {

/* Runs `fn` on a new thread, or on the caller when no thread can be had. */
template <typename Fn> class Worker {
public:
    explicit Worker(Fn fn) : fn_(fn)
    {
        try {
            thread_ = std::thread([this] { result_ = fn_(); });
        } catch (const std::system_error &) {
            result_ = fn_();
        }
    }
    int32_t Join()
    {
        if (thread_.joinable())
            thread_.join();
        return result_;
    }
    ~Worker() { Join(); }

private:
    Fn fn_;
    int32_t result_ = 0;
    std::thread thread_;
};

int32_t FirstFailure(std::initializer_list<int32_t> results)
{
    for (int32_t r : results)
        if (r < 0)
            return r;
    return 0;
}

int32_t ConvertPart(_MAKE_NLINE_PARAM *h, uint8_t *rgb, const uint8_t *mask, int32_t firstLine, int32_t part,
                    int32_t lines, _LINE_ORDERING_DATA *out, int8_t cmykFlag)
{
    int32_t first, count;
    XVMakeColourPart(lines, part, &first, &count);
    for (int32_t i = first; i < first + count; ++i) {
        uint8_t *line = rgb + size_t(3) * size_t(h->width) * size_t(i);
        const uint8_t *maskLine = mask ? mask + size_t(h->width) * size_t(i) : nullptr;
        int32_t rc = XVSetRGBData_ForTransColor(h->colourMatch, line, part);
        if (rc < 0)
            return rc;
        if (h->grey)
            ToGrey(line, h->width);
        out[i].bNULL = 0;
        rc = XV_RGB8toCMYK16(h->convert, line, maskLine, h->width, &out[i], h->startPixel, firstLine + i, cmykFlag,
                             h->colourMatch, part);
        if (rc < 0)
            return rc;
    }
    return 0;
}

using GroupFn = int32_t (*)(_BINARIZATION_PARAM *, _LINE_ORDERING_DATA *, _LINE_ORDERING_DATA *, int32_t);

/* One plane group over the band; the flags and numbers are already set. */
int32_t HalftoneGroup(_MAKE_NLINE_PARAM *h, GroupFn fn, _LINE_ORDERING_DATA *in, _LINE_ORDERING_DATA *out,
                      int32_t lines, int32_t perLine)
{
    for (int32_t i = 0; i < lines; ++i)
        for (int32_t k = 0; k < perLine; ++k) {
            const int32_t o = i * perLine + k;
            const int32_t rc = fn(h->bin, &in[i], &out[o], h->numbers[size_t(o)]);
            if (rc < 0)
                return rc;
        }
    return 0;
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
    int32_t counter = h->lineNo;
    for (int32_t i = 0; i < lines; ++i)
        for (int32_t k = 0; k < perLine; ++k) {
            _LINE_ORDERING_DATA &o = out[i * perLine + k];
            o.bInvalid = in[i].bInvalid;
            /* A page that prints no plane group has nothing to print. */
            o.bNULL = (h->colour || h->white) ? in[i].bNULL : 1;
            h->numbers[size_t(i * perLine + k)] = in[i].bNULL ? counter : counter++;
        }
    int32_t ky = 0, cm = 0, w = 0;
    if (h->colour) {
        auto runKY = [=] { return HalftoneGroup(h, XVBinarization_KY, in, out, lines, perLine); };
        auto runCM = [=] { return HalftoneGroup(h, XVBinarization_CM, in, out, lines, perLine); };
        Worker<decltype(runKY)> workerKY(runKY);
        Worker<decltype(runCM)> workerCM(runCM);
        if (h->white)
            w = HalftoneGroup(h, XVBinarization_W, in, out, lines, perLine);
        cm = workerCM.Join();
        ky = workerKY.Join();
    } else if (h->white) {
        w = HalftoneGroup(h, XVBinarization_W, in, out, lines, perLine);
    }
    h->lineNo = counter;
    return FirstFailure({w, cm, ky});
}

} // namespace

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
    auto part = [=](int32_t index) { return ConvertPart(h, rgb, mask, firstLine, index, lines, out, cmykFlag); };
    /* A part without lines needs no thread. */
    auto run = [&](int32_t index) {
        int32_t first, count;
        XVMakeColourPart(lines, index, &first, &count);
        return count > 0;
    };
    auto part2 = [=] { return part(2); };
    auto part1 = [=] { return part(1); };
    int32_t r0 = 0, r1 = 0, r2 = 0;
    {
        std::optional<Worker<decltype(part2)>> first;
        std::optional<Worker<decltype(part1)>> second;
        if (run(2))
            first.emplace(part2);
        if (run(1))
            second.emplace(part1);
        if (run(0))
            r0 = part(0);
        if (second)
            r1 = second->Join();
        if (first)
            r2 = first->Join();
    }
    return FirstFailure({r0, r1, r2});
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
