/*
 * Helpers for driving a GUI under a private X server. Child spawns a process with its output in a
 * log and reaps it, and VirtualDisplay starts Xvfb and learns its display name. DragSource acts as
 * an XDND drag source over its own connection. A drag begins with enter, which sends XdndEnter and
 * one XdndPosition at the target's centre and waits for XdndStatus; then comes a drop or a leave.
 * While waiting, selection requests for the URI list filled in by enter are answered. Each wait is
 * bounded by a deadline measured with MsLeft.
 */
#include "WindowSession.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char **environ;

namespace zttest {

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from now to deadline, clamped at zero, so the result can go straight to poll and a
// value of 0 means expired.
int MsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// A window that goes away while we look at it is no reason to end the test
// (Xlib's own handler exits the process).
int IgnoreError(Display *, XErrorEvent *)
{
    return 0;
}

// An argv/envp-style array of pointers into v's strings plus a terminating null; the pointers are
// valid only while v is alive and unchanged.
std::vector<char *> Pointers(const std::vector<std::string> &v)
{
    std::vector<char *> p;
    for (const std::string &s : v)
        p.push_back(const_cast<char *>(s.c_str()));
    p.push_back(nullptr);
    return p;
}

} // namespace

// Sends SIGTERM and allows 10 seconds. Past that the child is killed and reaped with a blocking
// waitpid, so no zombie is left. A pid_ of zero or less means there is nothing to stop.
Child::~Child()
{
    if (pid_ <= 0)
        return;
    int status;
    kill(pid_, SIGTERM);
    if (!awaitExit(10000, &status)) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
}

bool Child::start(const std::vector<std::string> &argv, const std::vector<std::string> &env, const std::string &log,
                  int fd3)
{
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Standard input comes from /dev/null, and standard output is truncated into the log with
    // standard error sharing it. When given, fd3 becomes the child's descriptor 3; the dup2 copy
    // has no close-on-exec flag, so it survives the exec.
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    if (fd3 >= 0)
        posix_spawn_file_actions_adddup2(&fa, fd3, 3);
    std::vector<char *> args = Pointers(argv), envp = Pointers(env);
    // posix_spawnp searches PATH for args[0]. On failure pid_ is reset to -1 so the destructor and
    // awaitExit do nothing.
    const int rc = posix_spawnp(&pid_, args[0], &fa, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0)
        pid_ = -1;
    return rc == 0;
}

bool Child::awaitExit(int ms, int *status)
{
    if (pid_ <= 0)
        return false;
    // Bounded: a few milliseconds between looks, never past the deadline.
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // Polls with WNOHANG every 5 ms. A reap and a waitpid error both clear pid_, but only a
        // reap returns true.
        const pid_t r = waitpid(pid_, status, WNOHANG);
        if (r == pid_ || r < 0) {
            pid_ = -1;
            return r > 0;
        }
        if (MsLeft(deadline) == 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Copies this process's environment, dropping every variable that set redefines (compared by the
// name before '=') or that unset names, then appends set. Each set entry thus appears once and
// overrides the inherited one; for example, set {"DISPLAY=:5"} replaces an inherited DISPLAY.
std::vector<std::string> Environment(const std::vector<std::string> &set, const std::vector<std::string> &unset)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e, name = entry.substr(0, entry.find('='));
        bool drop = false;
        for (const std::string &s : set)
            drop |= s.substr(0, s.find('=')) == name;
        for (const std::string &u : unset)
            drop |= u == name;
        if (!drop)
            env.push_back(entry);
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

VirtualDisplay::VirtualDisplay(const std::string &log)
{
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the server except the write end passed in as
    // descriptor 3.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    // The server writes its display number to descriptor 3 once it takes clients.
    const bool started =
        server_.start({"Xvfb", "-displayfd", "3", "-screen", "0", "640x480x24", "-br", "-nolisten", "tcp", "-noreset"},
                      Environment({}, {}), log, fds[1]);
    // The parent's write end is closed so that read returns end of file if the server exits
    // without writing.
    close(fds[1]);
    std::string number;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    // Reads until a newline arrives, the pipe closes or fails, or 30 seconds pass; the number may
    // arrive in several pieces.
    while (started && MsLeft(deadline) > 0) {
        pollfd p = {fds[0], POLLIN, 0};
        if (poll(&p, 1, MsLeft(deadline)) <= 0)
            break;
        char buf[16];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break;
        number.append(buf, n);
        if (number.find('\n') != std::string::npos)
            break;
    }
    close(fds[0]);
    // Only a newline-terminated number is accepted, so "1\n" gives ":1". In every other case name_
    // is left as it was.
    if (!number.empty() && number.back() == '\n')
        name_ = ":" + number.substr(0, number.size() - 1);
}

DragSource::DragSource(const std::string &display)
{
    // The handler applies to the whole process, and it is set before the connection opens so that
    // errors on this connection already reach it.
    XSetErrorHandler(IgnoreError);
    dpy_ = XOpenDisplay(display.c_str());
    if (!dpy_)
        return;
    const Window root = DefaultRootWindow(dpy_);
    // An unmapped 1x1 window. It owns XdndSelection and its id travels in data.l[0] of every XDND
    // message sent.
    self_ = XCreateSimpleWindow(dpy_, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(dpy_, self_, PropertyChangeMask);
    // A server time for the drag: the one of a change to our own window.
    XChangeProperty(dpy_, self_, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent e;
    XWindowEvent(dpy_, self_, PropertyChangeMask, &e);
    time_ = e.xproperty.time;
    XSetSelectionOwner(dpy_, atom("XdndSelection"), self_, time_);
}

DragSource::~DragSource()
{
    if (dpy_)
        XCloseDisplay(dpy_);
}

Atom DragSource::atom(const char *name)
{
    return XInternAtom(dpy_, name, False);
}

// Each pass scans only the root's direct children, bottom to top, and takes the first viewable one
// carrying any XdndAware property. Passes repeat at most every 20 ms until ms elapse; on timeout
// the result is 0.
Window DragSource::awaitDropTarget(int ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    const Atom aware = atom("XdndAware");
    for (;;) {
        Window rootOut, parent, *children = nullptr;
        unsigned n = 0;
        Window found = 0;
        if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &rootOut, &parent, &children, &n)) {
            for (unsigned i = 0; i < n && !found; ++i) {
                XWindowAttributes a;
                Atom type;
                int format;
                unsigned long count, after;
                unsigned char *data = nullptr;
                // A window that vanishes after XQueryTree fails here and is skipped; IgnoreError
                // keeps that error from ending the process.
                if (!XGetWindowAttributes(dpy_, children[i], &a) || a.map_state != IsViewable)
                    continue;
                if (XGetWindowProperty(dpy_, children[i], aware, 0, 1, False, AnyPropertyType, &type, &format, &count,
                                       &after, &data) == Success &&
                    type != None)
                    found = children[i];
                if (data)
                    XFree(data);
            }
            if (children)
                XFree(children);
        }
        if (found || MsLeft(deadline) == 0)
            return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(20, MsLeft(deadline))));
    }
}

// The source window goes in l[0] and the message's own four fields follow. XFlush sends the
// message now, since no reply is read here.
void DragSource::send(Window target, Atom type, long l1, long l2, long l3, long l4)
{
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(self_);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(dpy_, target, False, NoEventMask, &e);
    XFlush(dpy_);
}

// Only a request for XdndSelection as text/uri-list that names a property gets list_ written to
// the requestor. Any other request gets a SelectionNotify with property None, which refuses it.
void DragSource::answer(const XSelectionRequestEvent &req)
{
    XEvent reply;
    std::memset(&reply, 0, sizeof reply);
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = req.requestor;
    reply.xselection.selection = req.selection;
    reply.xselection.target = req.target;
    reply.xselection.time = req.time;
    reply.xselection.property = None;
    if (req.selection == atom("XdndSelection") && req.target == atom("text/uri-list") && req.property != None) {
        XChangeProperty(dpy_, req.requestor, req.property, req.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(list_.data()), static_cast<int>(list_.size()));
        reply.xselection.property = req.property;
    }
    XSendEvent(dpy_, req.requestor, False, NoEventMask, &reply);
    XFlush(dpy_);
}

// Queued events are handled first: selection requests are answered, the wanted client message is
// returned, and other events are discarded. poll then sleeps on the connection until more data
// arrives or the deadline passes. On timeout the result is false and msg is untouched.
bool DragSource::await(Atom type, XClientMessageEvent *msg, int ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        while (XPending(dpy_)) {
            XEvent e;
            XNextEvent(dpy_, &e);
            if (e.type == SelectionRequest)
                answer(e.xselectionrequest);
            else if (e.type == ClientMessage && e.xclient.message_type == type) {
                *msg = e.xclient;
                return true;
            }
        }
        if (MsLeft(deadline) == 0)
            return false;
        pollfd p = {ConnectionNumber(dpy_), POLLIN, 0};
        poll(&p, 1, MsLeft(deadline));
    }
}

bool DragSource::enter(Window target, const std::vector<std::string> &uris, XClientMessageEvent *status)
{
    list_.clear();
    // Each URI ends with CRLF, as text/uri-list lines do.
    for (const std::string &u : uris)
        list_ += u + "\r\n";
    int x, y, w, h;
    if (!geometry(target, &x, &y, &w, &h))
        return false;
    const long version = 5;
    // Version 5 goes in the top byte of l1, and l2 offers text/uri-list as the only type. The
    // position packs root x into the high 16 bits and y into the low 16. For example, a 200x100
    // window at 10,20 gives 110 << 16 | 70.
    send(target, atom("XdndEnter"), version << 24, static_cast<long>(atom("text/uri-list")), 0, 0);
    send(target, atom("XdndPosition"), 0, static_cast<long>((x + w / 2) << 16 | (y + h / 2)), static_cast<long>(time_),
         static_cast<long>(atom("XdndActionCopy")));
    return await(atom("XdndStatus"), status, 30000);
}

// Returns -1 when enter fails. Otherwise it returns 1 if the status accepts (l1 bit 0) with the
// copy action in l4, and 0 if not. With leave set, the drag is cancelled after the status arrives.
int DragSource::answerTo(Window target, const std::vector<std::string> &uris, bool leave)
{
    XClientMessageEvent status;
    if (!enter(target, uris, &status))
        return -1;
    if (leave)
        send(target, atom("XdndLeave"), 0, 0, 0, 0);
    const bool copy = (status.data.l[1] & 1) && static_cast<Atom>(status.data.l[4]) == atom("XdndActionCopy");
    return copy ? 1 : 0;
}

bool DragSource::drop(Window target, const std::vector<std::string> &uris)
{
    XClientMessageEvent status, finished;
    if (!enter(target, uris, &status))
        return false;
    // A refused status ends the drag with XdndLeave instead of a drop.
    if (!(status.data.l[1] & 1)) {
        send(target, atom("XdndLeave"), 0, 0, 0, 0);
        return false;
    }
    send(target, atom("XdndDrop"), 0, static_cast<long>(time_), 0, 0);
    if (!await(atom("XdndFinished"), &finished, 60000))
        return false;
    // Success needs bit 0 of l1 in XdndFinished and the copy action in l2.
    return (finished.data.l[1] & 1) && static_cast<Atom>(finished.data.l[2]) == atom("XdndActionCopy");
}

// Moves the pointer to the target's centre and returns the server's cursor serial. XSync makes the
// move take effect before the cursor is read. The result is 0 when XFixes is missing or the
// geometry or cursor image cannot be read.
unsigned long DragSource::cursorOver(Window target)
{
    int x, y, w, h, event, error, major = 1, minor = 0;
    if (!XFixesQueryExtension(dpy_, &event, &error) || !XFixesQueryVersion(dpy_, &major, &minor) ||
        !geometry(target, &x, &y, &w, &h))
        return 0;
    XWarpPointer(dpy_, None, target, 0, 0, 0, 0, w / 2, h / 2);
    XSync(dpy_, False);
    XFixesCursorImage *image = XFixesGetCursorImage(dpy_);
    if (!image)
        return 0;
    const unsigned long serial = image->cursor_serial;
    XFree(image);
    return serial;
}

// Sends WM_DELETE_WINDOW inside a WM_PROTOCOLS client message and reports whether XSendEvent
// succeeded; XSync flushes it to the server first.
bool DragSource::requestClose(Window target)
{
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = atom("WM_PROTOCOLS");
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(atom("WM_DELETE_WINDOW"));
    e.xclient.data.l[1] = static_cast<long>(time_);
    const Status sent = XSendEvent(dpy_, target, False, NoEventMask, &e);
    XSync(dpy_, False);
    return sent != 0;
}

// Maps an override-redirect window the size of target, placed with its top-left corner at target's
// centre so it covers target's lower-right quarter, and raises it to the top. Returns 0 if
// target's geometry cannot be read.
Window DragSource::coverWindow(Window target)
{
    int x, y, w, h;
    if (!geometry(target, &x, &y, &w, &h))
        return 0;
    XSetWindowAttributes a;
    a.override_redirect = True;
    const Window cover = XCreateWindow(dpy_, DefaultRootWindow(dpy_), x + w / 2, y + h / 2, w, h, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWOverrideRedirect, &a);
    XMapRaised(dpy_, cover);
    XSync(dpy_, False);
    return cover;
}

// True only when both windows are direct children of the root and a is stacked above b; XQueryTree
// lists the children bottom to top.
bool DragSource::above(Window a, Window b)
{
    Window rootOut, parent, *children = nullptr;
    unsigned n = 0;
    int ia = -1, ib = -1;
    if (!XQueryTree(dpy_, DefaultRootWindow(dpy_), &rootOut, &parent, &children, &n))
        return false;
    for (unsigned i = 0; i < n; ++i) { // bottom to top
        if (children[i] == a)
            ia = static_cast<int>(i);
        if (children[i] == b)
            ib = static_cast<int>(i);
    }
    if (children)
        XFree(children);
    return ia >= 0 && ib >= 0 && ia > ib;
}

// Places the window's top-left corner in root coordinates and gives its width and height; false if
// either query fails.
bool DragSource::geometry(Window w, int *x, int *y, int *width, int *height)
{
    XWindowAttributes a;
    Window child;
    if (!XGetWindowAttributes(dpy_, w, &a) ||
        !XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, x, y, &child))
        return false;
    *width = a.width;
    *height = a.height;
    return true;
}

// Copies the root image pixel by pixel into rgb, row by row, but only when the masks are exactly
// 0xFF0000, 0xFF00 and 0xFF. For any other masks the screenshot keeps its default size and an
// empty rgb.
Screenshot DragSource::screenshot()
{
    Screenshot shot;
    const Window root = DefaultRootWindow(dpy_);
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy_, root, &a))
        return shot;
    XImage *image = XGetImage(dpy_, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image)
        return shot;
    if (image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 && image->blue_mask == 0xFF) {
        shot.width = a.width;
        shot.height = a.height;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                shot.rgb.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    }
    XDestroyImage(image);
    return shot;
}

} // namespace zttest
