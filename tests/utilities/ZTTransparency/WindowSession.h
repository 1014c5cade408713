// What the window tests run: a virtual X server of the test's own, the
// program on it, and a drag source that speaks the desktop's drag-and-drop
// protocol (XDND) to the program's window as a file manager would.
#ifndef ZTT_WINDOW_SESSION_H
#define ZTT_WINDOW_SESSION_H

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zttest {

/* A child process, ended with SIGTERM (then SIGKILL) by its pid when dropped. */
class Child {
public:
    Child() = default;
    ~Child();
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    /* Standard input from /dev/null, output and error to `log`; `fd3`, when
     * given, becomes the child's descriptor 3. */
    bool start(const std::vector<std::string> &argv, const std::vector<std::string> &env, const std::string &log,
               int fd3 = -1);
    /* True once it ended within `ms`, with its wait status. */
    bool awaitExit(int ms, int *status);

private:
    pid_t pid_ = -1;
};

/* The current environment with `set` ("NAME=value") in place of the same
 * names and `unset` left out. */
std::vector<std::string> Environment(const std::vector<std::string> &set, const std::vector<std::string> &unset);

/* Xvfb on a display number the server picks itself, so tests side by side
 * never share one. */
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string &log);
    const std::string &name() const { return name_; } // ":N", empty when it failed to start

private:
    Child server_;
    std::string name_;
};

struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb; // 0xRRGGBB, row after row
};

class DragSource {
public:
    explicit DragSource(const std::string &display);
    ~DragSource();
    DragSource(const DragSource &) = delete;
    DragSource &operator=(const DragSource &) = delete;
    bool connected() const { return dpy_ != nullptr; }

    /* The shown top-level window that takes drags, once there within `ms`. */
    Window awaitDropTarget(int ms);
    /* Drags the uri list over the middle of `target` and leaves again: 1 for
     * the copy answer, 0 for none, -1 when no answer came. Without `leave`
     * the drag is left without a word, as a source that went away leaves it. */
    int answerTo(Window target, const std::vector<std::string> &uris, bool leave = true);
    /* Drags the list over `target` and drops it there: true when the program
     * finished the drop as accepted with the copy operation. */
    bool drop(Window target, const std::vector<std::string> &uris);
    /* The pointer put over the middle of `target`, the cursor shown there
     * (its server serial: the same cursor, the same number; 0 when unknown). */
    unsigned long cursorOver(Window target);
    /* Asks for the window to be closed, as a window manager's close button does. */
    bool requestClose(Window target);

    /* A window of ours shown over `target`. */
    Window coverWindow(Window target);
    /* `a` lies above `b` among the top-level windows. */
    bool above(Window a, Window b);
    Screenshot screenshot();
    bool geometry(Window w, int *x, int *y, int *width, int *height);

private:
    void send(Window target, Atom type, long l1, long l2, long l3, long l4);
    bool enter(Window target, const std::vector<std::string> &uris, XClientMessageEvent *status);
    bool await(Atom type, XClientMessageEvent *msg, int ms);
    void answer(const XSelectionRequestEvent &req);
    Atom atom(const char *name);

    Display *dpy_ = nullptr;
    Window self_ = 0;
    Time time_ = CurrentTime;
    std::string list_; // the uri list being dragged
};

} // namespace zttest

#endif
