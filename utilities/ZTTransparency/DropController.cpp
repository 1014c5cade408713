/*
 * Decides whether a drop holds pictures, names each output beside its input, converts each file by
 * its extension, and reports failures on standard error. DropQueue keeps drops in a mutex-guarded
 * deque that drop() fills on the window's thread. The first accepted drop starts one worker
 * thread, which then waits on the condition variable for more drops. The worker converts one drop
 * at a time and hands its results back through hooks_.post. There, pending_ falls and busy(false)
 * is signalled when it reaches zero. The shared alive_ flag makes tasks that run after the queue
 * is destroyed do nothing.
 */
#include "DropController.h"

#include <strings.h>

#include <cstdio>
#include <system_error>

#include "JpegImage.h"
#include "OtherImages.h"
#include "PngImage.h"

namespace ztt {

namespace {

// The 246 limit counts UTF-16 units of the whole path; the 255 limit counts bytes of the output
// name, suffix included.
constexpr size_t kMaxPathUnits = 246;
constexpr size_t kMaxNameBytes = 255;
const std::string kSuffix = "_out.png";

// Returns the text after the last dot of the final path component. "dir.x/photo" and "photo." both
// give an empty extension, which no accepted type matches.
std::string Extension(const std::string &path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return path.substr(dot + 1);
}

/* Length in bytes of the UTF-8 sequence at s[i] and its UTF-16 units; a byte
 * that starts no valid sequence counts alone. */
void Character(const std::string &s, size_t i, size_t *bytes, size_t *units)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // A lead byte of the form 110xxxxx, 1110xxxx or 11110xxx starts a 2-, 3- or 4-byte sequence. A
    // sequence that runs past the end, or has a byte that is not a continuation byte, counts as
    // one byte. Four-byte sequences take a surrogate pair, so two units.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + n > s.size())
        n = 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            n = 1;
    *bytes = n;
    *units = n == 4 ? 2 : 1;
}

// "é😀" counts 1 + 2 = 3 units.
size_t Units(const std::string &s)
{
    size_t units = 0;
    for (size_t i = 0, b, u; i < s.size(); i += b, units += u)
        Character(s, i, &b, &u);
    return units;
}

} // namespace

bool extensionMatches(const std::string &path)
{
    static const char *const kAccepted[] = {"png", "jpg", "jpeg", "bmp", "gif"};
    const std::string ext = Extension(path);
    for (const char *a : kAccepted)
        if (strcasecmp(ext.c_str(), a) == 0)
            return true;
    return false;
}

std::string outputName(const std::string &path)
{
    const size_t slash = path.rfind('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const std::string folder = path.substr(0, nameAt), name = path.substr(nameAt);
    const size_t folderUnits = Units(folder);
    // Within 246 units as a whole while the folder leaves room; a folder that
    // alone is that long keeps the name whole rather than cut it to nothing.
    size_t unitBudget = folderUnits < kMaxPathUnits ? kMaxPathUnits - folderUnits : SIZE_MAX;
    // The name part may take 255 - 8 = 247 bytes.
    const size_t byteBudget = kMaxNameBytes - kSuffix.size();
    size_t end = 0;
    // Stops before the first character that would exceed either budget. With a folder of 240
    // units, the unit budget is 6, so "photograph.jpg" becomes "photog" followed by the suffix.
    for (size_t units = 0, b, u; end < name.size(); end += b, units += u) {
        Character(name, end, &b, &u);
        if (units + u > unitBudget || end + b > byteBudget)
            break;
    }
    return folder + name.substr(0, end) + kSuffix;
}

// One matching path accepts the whole drop; an empty list is refused.
DragOperation draggingEntered(const std::vector<std::string> &paths)
{
    for (const std::string &p : paths)
        if (extensionMatches(p))
            return DragOperationCopy;
    return DragOperationNone;
}

// Only "png" and "jpg" have their own readers; "jpeg", "bmp", "gif" and any other extension go to
// convertOtherFile.
bool convertImageFile(const std::string &path, const std::string &output, ImageError *err)
{
    const std::string ext = Extension(path);
    if (strcasecmp(ext.c_str(), "png") == 0)
        return convertPngFile(path.c_str(), output.c_str(), err);
    if (strcasecmp(ext.c_str(), "jpg") == 0)
        return convertJpegFile(path.c_str(), output.c_str(), err);
    return convertOtherFile(path.c_str(), output.c_str(), err);
}

namespace {

// Clears the results first and yields one result per path, in order. The conversion's bool is not
// kept; the result's error records the failure.
void ConvertAll(const std::vector<std::string> &paths, const DropQueue::Convert &convert,
                std::vector<DropResult> *results)
{
    results->clear();
    for (const std::string &p : paths) {
        DropResult r;
        r.path = p;
        r.output = outputName(p);
        convert(p, r.output, &r.error);
        results->push_back(r);
    }
}

} // namespace

// Converts on the calling thread and always returns true.
bool performDragOperation(const std::vector<std::string> &paths, std::vector<DropResult> *results)
{
    ConvertAll(paths, convertImageFile, results);
    return true;
}

bool reportFailures(const std::vector<DropResult> &results)
{
    bool allConverted = true;
    for (const DropResult &r : results) {
        if (r.error.status == ImageStatus::Ok)
            continue;
        allConverted = false;
        const char *what = ImageStatusText(r.error.status);
        if (r.error.detail.empty())
            std::fprintf(stderr, "zttransparency: %s: %s\n", r.path.c_str(), what);
        else
            std::fprintf(stderr, "zttransparency: %s: %s (%s)\n", r.path.c_str(), what, r.error.detail.c_str());
    }
    return allConverted;
}

// alive_ is shared with posted tasks so they can tell that the queue is gone.
DropQueue::DropQueue(Hooks hooks) : hooks_(std::move(hooks)), alive_(std::make_shared<bool>(true))
{
    if (!hooks_.convert)
        hooks_.convert = convertImageFile;
}

// alive_ turns false first, so tasks posted by the final conversions are ignored. The worker still
// drains the queue, because convertNext returns false only when waiting_ is empty.
DropQueue::~DropQueue()
{
    *alive_ = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void DropQueue::drop(const std::vector<std::string> &paths, const std::function<void(bool accepted)> &finish)
{
    if (draggingEntered(paths) == DragOperationNone) {
        finish(false);
        return;
    }
    // Counted before finish, so busy(true) comes before the drag ends, and only for the first drop
    // of a busy spell.
    if (pending_++ == 0 && hooks_.busy)
        hooks_.busy(true);
    // finish runs before the paths are queued, which is why no file converts before it returns.
    finish(true);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back(paths);
    }
    wake_.notify_one();
    // One worker serves the queue for its whole life, started by the first accepted drop.
    if (worker_.joinable())
        return;
    try {
        // If the thread cannot start, worker_ stays unjoinable, so the next drop tries again.
        worker_ = std::thread(&DropQueue::work, this);
    } catch (const std::system_error &) {
        // No thread to be had: the drop converts here, the window waiting.
        while (convertNext(false)) {}
    }
}

void DropQueue::work()
{
    // With wait set, convertNext returns false only once stopping_ is set and no drop waits.
    while (convertNext(true)) {}
}

bool DropQueue::convertNext(bool wait)
{
    std::vector<std::string> paths;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wait)
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty())
            return false;
        paths = std::move(waiting_.front());
        waiting_.pop_front();
    }
    // The results live in a shared_ptr so the posted task can hold them after this call returns.
    auto results = std::make_shared<std::vector<DropResult>>();
    ConvertAll(paths, hooks_.convert, results.get());
    reportFailures(*results);
    // The queue may be gone by the time the window's thread runs this.
    std::shared_ptr<bool> alive = alive_;
    // Runs on the window's thread, where pending_ is kept. If the queue is gone, the task returns
    // before touching `this`.
    hooks_.post([this, alive, results] {
        if (!*alive)
            return;
        if (hooks_.converted)
            hooks_.converted(*results);
        if (--pending_ == 0 && hooks_.busy)
            hooks_.busy(false);
    });
    return true;
}

} // namespace ztt
