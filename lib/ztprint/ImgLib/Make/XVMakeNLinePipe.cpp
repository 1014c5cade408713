/* A whole band with its steps overlapped. The band goes in chunks of a few
 * lines through conversion (up to three chunks at once, each with its own
 * conversion part), the choke window, halftoning in lanes (a plane group, or
 * one plane of a group for the methods that split them, the planes' start
 * indices drawn in line order with the window), and the caller's line
 * writer. A step that carries state from line to line (the window, each
 * lane, the writer) takes its chunks one after another and in order, so every line is made as the band steps one after another make it;
 * the steps of different chunks run side by side on up to the thread
 * limit's threads, the caller included. Every thread is joined before the
 * call returns. */
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "XVMakeNLineInternal.h"

using namespace xvmake;

namespace {

/* Lines per chunk: a chunk of 1200 dpi lines stays in a core's cache
 * between steps, and a step's turn is long against the lock around it. */
constexpr int32_t kChunkLines = 8;
/* Chunks in flight: enough for every step to have one, few enough that the
 * band's lines stay a small ring instead of the whole band. */
constexpr int32_t kRingChunks = 16;
constexpr int32_t kParts = 3;
constexpr int32_t kLanes = 5; /* a lane per plane at most */
/* Three conversions, the window, the lanes and the writer. */
constexpr int32_t kMostThreads = 10;

enum class Step { None, Convert, Cut, Lane, Emit };

/* A whole plane group (fn), or plane `index` of group `group`. */
struct Lane {
    GroupFn fn = nullptr;
    int32_t group = 0;
    int32_t index = 0;
};

struct Task {
    Step step = Step::None;
    int32_t chunk = 0;
    int32_t index = 0; /* conversion part or lane */
};

class BandRun {
public:
    _MAKE_NLINE_PARAM *h;
    uint8_t *rgb;
    const uint8_t *mask;
    int32_t firstLine, lines, perLine;
    int8_t cmykFlag;
    _LINE_ORDERING_DATA *colour, *choked, *halftoned;
    XVMakeEmit emit;
    void *ctx;
    Lane lanes[kLanes];
    int32_t laneCount = 0;
    uint8_t split[3] = {}; /* groups halftoned a plane a lane */
    int32_t chunks = 0;
    int32_t slots = 0; /* chunks the buffers hold */

    /* Runs tasks until the band is done or a step failed. */
    void Work()
    {
        std::unique_lock<std::mutex> lock(mu_);
        for (;;) {
            if (failure_ < 0 || emitted_ == chunks)
                break;
            const Task t = Pick();
            if (t.step == Step::None) {
                ready_.wait(lock);
                continue;
            }
            lock.unlock();
            const int32_t rc = Run(t);
            lock.lock();
            Finish(t, rc);
            ready_.notify_all();
        }
    }
    int32_t Failure() const { return failure_; }
    void Prepare()
    {
        converted_.assign(size_t(chunks), 0);
        for (int32_t p = 0; p < kParts; ++p)
            partFree_[p] = 1;
    }

private:
    std::mutex mu_;
    std::condition_variable ready_;
    int32_t failure_ = 0;
    int32_t nextConvert_ = 0;
    uint8_t partFree_[kParts] = {};
    std::vector<uint8_t> converted_;
    int32_t cut_ = 0;
    bool cutBusy_ = false;
    int32_t laned_[kLanes] = {};
    bool laneBusy_[kLanes] = {};
    int32_t emitted_ = 0;
    bool emitBusy_ = false;

    /* The buffers of a chunk: its slot of the ring. */
    struct Slot {
        _LINE_ORDERING_DATA *colour, *choked, *halftoned;
        int32_t *numbers, *starts; /* starts: two a group of each output line */
    };
    Slot SlotOf(int32_t chunk) const
    {
        const size_t line = size_t(chunk % slots) * kChunkLines, out = line * size_t(perLine);
        return Slot{colour + line, choked + line, halftoned + out, h->numbers.data() + out, h->starts.data() + out * 6};
    }

    int32_t RunLane(const Lane &lane, const Slot &s, int32_t count)
    {
        if (lane.fn)
            return HalftoneGroup(h, lane.fn, s.choked, s.halftoned, count, perLine, s.numbers);
        for (int32_t o = 0; o < count * perLine; ++o) {
            const int32_t rc = XVBinarization_Plane(h->bin, &s.choked[o / perLine], &s.halftoned[o], lane.group,
                                                    lane.index, s.starts + o * 6 + lane.group * 2);
            if (rc < 0)
                return rc;
        }
        return 0;
    }

    int32_t First(int32_t chunk) const { return chunk * kChunkLines; }
    int32_t Count(int32_t chunk) const { return std::min(kChunkLines, lines - First(chunk)); }

    /* The step nearest the writer first, so that a chunk leaves the band
     * before a new one comes in. Called under the lock. */
    Task Pick()
    {
        Task t;
        if (!emitBusy_ && emitted_ < chunks) {
            bool ready = cut_ > emitted_;
            for (int32_t l = 0; l < laneCount; ++l)
                ready = ready && laned_[l] > emitted_;
            if (ready) {
                emitBusy_ = true;
                t.step = Step::Emit;
                t.chunk = emitted_;
                return t;
            }
        }
        for (int32_t l = 0; l < laneCount; ++l)
            if (!laneBusy_[l] && laned_[l] < cut_) {
                laneBusy_[l] = true;
                t.step = Step::Lane;
                t.chunk = laned_[l];
                t.index = l;
                return t;
            }
        if (!cutBusy_ && cut_ < chunks && converted_[size_t(cut_)]) {
            cutBusy_ = true;
            t.step = Step::Cut;
            t.chunk = cut_;
            return t;
        }
        if (nextConvert_ < chunks && nextConvert_ - emitted_ < slots)
            for (int32_t p = 0; p < kParts; ++p)
                if (partFree_[p]) {
                    partFree_[p] = 0;
                    t.step = Step::Convert;
                    t.chunk = nextConvert_++;
                    t.index = p;
                    return t;
                }
        return t;
    }

    /* Called under the lock. */
    void Finish(const Task &t, int32_t rc)
    {
        if (rc < 0 && failure_ == 0)
            failure_ = rc;
        switch (t.step) {
        case Step::Convert:
            partFree_[t.index] = 1;
            converted_[size_t(t.chunk)] = 1;
            break;
        case Step::Cut:
            cutBusy_ = false;
            ++cut_;
            break;
        case Step::Lane:
            laneBusy_[t.index] = false;
            ++laned_[t.index];
            break;
        case Step::Emit:
            emitBusy_ = false;
            ++emitted_;
            break;
        case Step::None:
            break;
        }
    }

    int32_t Run(const Task &t)
    {
        const int32_t first = First(t.chunk), count = Count(t.chunk), outCount = count * perLine;
        const Slot s = SlotOf(t.chunk);
        switch (t.step) {
        case Step::Convert:
            return ConvertLines(h, rgb, mask, firstLine, first, count, s.colour, cmykFlag, t.index);
        case Step::Cut: {
            int32_t rc = XVMake_N_BlockData_Cut(h, s.colour, s.choked, count);
            if (rc < 0)
                return rc;
            NumberLines(h, s.choked, s.halftoned, count, perLine, s.numbers);
            for (int32_t g = 0; g < 3; ++g)
                for (int32_t o = 0; split[g] && o < outCount && rc >= 0; ++o)
                    rc = XVBinarization_Starts(h->bin, &s.choked[o / perLine], &s.halftoned[o], g,
                                               s.starts + o * 6 + g * 2);
            return rc;
        }
        case Step::Lane:
            return RunLane(lanes[t.index], s, count);
        case Step::Emit:
            return emit(ctx, s.halftoned, outCount);
        case Step::None:
            break;
        }
        return 0;
    }
};

} // namespace

int32_t XVMakeBandBufferLines(int32_t lines)
{
    if (lines <= 0)
        return 0;
    const int32_t chunks = std::min((lines + kChunkLines - 1) / kChunkLines, kRingChunks);
    return chunks * kChunkLines;
}

int32_t XVMake_N_Band(_MAKE_NLINE_PARAM *h, uint8_t *rgb, const uint8_t *mask, int32_t firstLine, int32_t lines,
                      _LINE_ORDERING_DATA *colour, _LINE_ORDERING_DATA *choked, _LINE_ORDERING_DATA *halftoned,
                      int32_t bufferLines, int8_t dbl, int8_t cmykFlag, XVMakeEmit emit, void *ctx)
{
    if (IsNone(h))
        return XV_ERR_MAKE_NULL;
    if (!colour || !choked || !halftoned || !emit || lines < 0 || bufferLines < XVMakeBandBufferLines(lines))
        return XV_ERR_MAKE_BAND;
    for (int32_t i = 0; rgb && i < bufferLines; ++i)
        if (!colour[i].b16bit || !colour[i].pp16bitData || colour[i].iColorNum < h->planes ||
            colour[i].iDataSize < h->startPixel + h->width)
            return XV_ERR_MAKE_BAND;
    if (lines == 0)
        return 0;
    BandRun run;
    run.h = h;
    run.rgb = rgb;
    run.mask = mask;
    run.firstLine = firstLine;
    run.lines = lines;
    run.perLine = dbl ? 2 : 1;
    run.cmykFlag = cmykFlag;
    run.colour = colour;
    run.choked = choked;
    run.halftoned = halftoned;
    run.emit = emit;
    run.ctx = ctx;
    GroupFn groups[3];
    const int32_t groupCount = Groups(h, groups);
    for (int32_t n = 0; n < groupCount; ++n) {
        const int32_t g = groups[n] == XVBinarization_W ? 2 : groups[n] == XVBinarization_CM ? 1 : 0;
        const int32_t planes = XVBinarizationGroupPlanes(h->bin, g);
        run.split[g] = planes > 0;
        for (int32_t index = 0; index < std::max(planes, 1); ++index)
            run.lanes[run.laneCount++] = Lane{planes > 0 ? nullptr : groups[n], g, index};
    }
    run.chunks = (lines + kChunkLines - 1) / kChunkLines;
    run.slots = std::min(run.chunks, bufferLines / kChunkLines);
    const size_t outLines = size_t(run.slots) * kChunkLines * size_t(run.perLine);
    try {
        if (h->numbers.size() < outLines)
            h->numbers.resize(outLines);
        if (h->starts.size() < outLines * 6)
            h->starts.resize(outLines * 6);
        run.Prepare();
    } catch (const std::bad_alloc &) {
        return XV_ERR_MAKE_WINDOW;
    }
    const int32_t helpers = std::min({XVMakeThreadLimit(), kMostThreads, run.chunks * 2}) - 1;
    std::thread pool[kMostThreads];
    int32_t started = 0;
    for (; started < helpers; ++started) {
        try {
            pool[started] = std::thread([&run] { run.Work(); });
        } catch (const std::system_error &) {
            break; /* fewer helpers; the caller alone can do it all */
        }
    }
    run.Work();
    for (int32_t i = 0; i < started; ++i)
        pool[i].join();
    return run.Failure();
}
