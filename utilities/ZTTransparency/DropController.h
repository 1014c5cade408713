/* The tool's drop target: one drop of files, from the window or from one
 * command line. It accepts a drop holding at least one picture file and converts
 * every file of it, in order, into "<path>_out.png" beside it. The window's
 * drops convert on a thread of their own (DropQueue). */
#ifndef ZTT_DROP_CONTROLLER_H
#define ZTT_DROP_CONTROLLER_H

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ImageData.h"

namespace ztt {

enum DragOperation { DragOperationNone = 0, DragOperationCopy = 1 };

/* The path's extension is png, jpg, jpeg, bmp or gif, in any case. */
bool extensionMatches(const std::string &path);

/* The output beside the input: its path with "_out.png" added. A path longer
 * than 246 UTF-16 units has its file name cut (never its folder) to keep the
 * whole within 246 when the folder allows, and every name within the file
 * system's 255 bytes; a cut never splits a character. */
std::string outputName(const std::string &path);

/* Copy when at least one path is a picture file, else none. */
DragOperation draggingEntered(const std::vector<std::string> &paths);

/* Converts one file by its extension: ".png" and ".jpg" through their own
 * readers, everything else through the bitmap route. */
bool convertImageFile(const std::string &path, const std::string &output, ImageError *err);

struct DropResult {
    std::string path;
    std::string output;
    ImageError error; // status Ok when the output was written
};

/* Every path of the drop in order; one result each. */
bool performDragOperation(const std::vector<std::string> &paths, std::vector<DropResult> *results);

/* One line on standard error for each file of the drop that failed; true
 * when none failed. */
bool reportFailures(const std::vector<DropResult> &results);

/* The window's drops, converted away from the window's thread so that the
 * window keeps answering while large pictures convert. A drop is answered
 * first (its drag finished); its files then convert on a worker thread,
 * drop after drop in the order they came, each drop's failures reported as
 * performDragOperation's are. Everything but `post` and the conversions runs
 * on the window's thread: the thread that calls drop(). */
class DropQueue {
public:
    using Task = std::function<void()>;
    using Convert = std::function<bool(const std::string &path, const std::string &output, ImageError *err)>;
    struct Hooks {
        /* Runs `task` later on the window's thread; called from the worker. */
        std::function<void(Task task)> post;
        /* On the window's thread: true before the drag of a drop is finished
         * when nothing was converting, false once the last drop's files are
         * converted. */
        std::function<void(bool converting)> busy;
        /* On the window's thread: a drop's results once all its files were
         * converted and their failures reported. May be empty. */
        std::function<void(const std::vector<DropResult> &results)> converted;
        /* One file's conversion, on the worker; convertImageFile when empty. */
        Convert convert;
    };

    explicit DropQueue(Hooks hooks);
    /* Converts the drops still waiting, then ends the worker; their failures
     * are reported, but what they post no longer reaches the hooks. */
    ~DropQueue();
    DropQueue(const DropQueue &) = delete;
    DropQueue &operator=(const DropQueue &) = delete;

    /* Takes a drop: finish(true) when it holds a picture file, then its files
     * are queued to convert; finish(false) and nothing queued otherwise. No
     * file of it converts before finish has returned. */
    void drop(const std::vector<std::string> &paths, const std::function<void(bool accepted)> &finish);

    /* Drops taken and not yet reported converted. */
    size_t pending() const { return pending_; }

private:
    void work();
    // Converts the oldest waiting drop and posts its results; false when
    // none waits (after waiting for one, or the end, with `wait`).
    bool convertNext(bool wait);

    Hooks hooks_;
    size_t pending_ = 0;          // the window's thread only
    std::shared_ptr<bool> alive_; // false once the queue goes; read on the window's thread
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::vector<std::string>> waiting_; // under mutex_
    bool stopping_ = false;                        // under mutex_
    std::thread worker_;
};

} // namespace ztt

#endif
