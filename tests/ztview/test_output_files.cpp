// Outputs of the print-file entry points. A tool writes through the
// descriptor of the new file made for it, so whatever takes that file's name
// meanwhile is neither written into nor waited on; a name as long as the
// system takes is written however deep its folder lies; and replacing an
// output keeps its mode, while a new one gets the file-mode mask.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "DeepFolder.h"
#include "XvpFiles.h"
#include "ZTXvpApi.h"
#include "special_files.h"

using namespace xvptest;

namespace {

/* Pipeline pages in a folder of their own. */
struct Inputs {
    zttest::TempFolder dir{"ztxvpin"};
    std::string garment = Save("garment"), colour = Save("colour-only"), white = Save("white-only"),
                pause = Save("pause"), divide = Save("divide");

    std::string Save(const char *kind) const
    {
        const Printed &p = Page(kind);
        const std::string path = dir / (std::string(kind) + ".xvq5");
        return !dir.path().empty() && p.rc == 0 && WriteFile(path, p.bytes) ? path : "";
    }
    bool ok() const
    {
        return !garment.empty() && !colour.empty() && !white.empty() && !pause.empty() && !divide.empty();
    }
};

/* An entry point that writes outputs: the names it writes (the second for
 * splitting only), the call, and the input it opens first. */
struct Writer {
    const char *name;
    const char *out;
    const char *out2;
    std::function<int32_t(const Inputs &, const std::string &, const std::string &)> call;
    std::string Inputs::*first;
    bool tool; /* a print-file tool, given its output before it opens its inputs */
};

using S = const std::string &;
const Writer kWriters[] = {
    {"print time", "t.txt", nullptr,
     [](const Inputs &in, S o, S) { return ZTPrintTime(in.garment.c_str(), o.c_str()); }, &Inputs::garment, false},
    {"preview", "p.png", nullptr,
     [](const Inputs &in, S o, S) {
         std::string path = in.garment;
         return ZTExtractData(&path[0], nullptr, o.c_str(), 0, 0);
     },
     &Inputs::garment, false},
    {"stack", "s.xvq5", nullptr,
     [](const Inputs &in, S o, S) { return ZTStackData(in.white.c_str(), in.colour.c_str(), 30, o.c_str()); },
     &Inputs::white, true},
    {"stack white kind", "k.xvq5", nullptr,
     [](const Inputs &in, S o, S) { return ZTStackData_WKD(in.colour.c_str(), in.garment.c_str(), 0, 2, o.c_str()); },
     &Inputs::colour, true},
    {"merge", "m.xvq5", nullptr,
     [](const Inputs &in, S o, S) { return ZTMergeData(in.white.c_str(), in.colour.c_str(), o.c_str()); },
     &Inputs::white, true},
    {"split", "w.xvq5", "c.xvq5",
     [](const Inputs &in, S o, S o2) { return ZTSplitData(in.garment.c_str(), o.c_str(), o2.c_str()); },
     &Inputs::garment, true},
    {"divide", "d.xvq5", nullptr,
     [](const Inputs &in, S o, S) { return ZTModifyDivide2(in.divide.c_str(), o.c_str(), 3, 5); }, &Inputs::divide,
     true},
    {"polyester", "e.xvq5", nullptr,
     [](const Inputs &in, S o, S) { return ZTPolyEData(in.pause.c_str(), o.c_str(), 1); }, &Inputs::pause, true},
    {"reversal", "r.xvq5", nullptr,
     [](const Inputs &in, S o, S) { return ZTReversalData(in.pause.c_str(), o.c_str(), 1); }, &Inputs::pause, true},
};

std::vector<std::string> Names(const std::string &dir)
{
    std::vector<std::string> names;
    if (DIR *d = ::opendir(dir.c_str())) {
        while (const dirent *e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

mode_t ModeOf(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

const Bytes kOld{'o', 'l', 'd'};

/* A regular file at `path` that holds something else than kOld. */
bool Replaced(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && ReadFile(path) != kOld;
}

/* Holds every open of one file until it is let through; the first one waits
 * for `meanwhile` to run. The tools make their output before they open their
 * inputs, so `meanwhile` runs between the two. ok() is false where the
 * system gives no permission events (they need root). */
class OpenGate {
public:
    OpenGate(const std::string &file, std::function<void()> meanwhile) : meanwhile_(std::move(meanwhile))
    {
        fd_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_CLOEXEC);
        if (fd_ >= 0 && ::fanotify_mark(fd_, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, file.c_str()) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (fd_ >= 0)
            thread_ = std::thread([this] { Serve(); });
    }
    ~OpenGate()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            ::close(fd_); /* an open still held is let through */
    }
    OpenGate(const OpenGate &) = delete;
    OpenGate &operator=(const OpenGate &) = delete;
    bool ok() const { return fd_ >= 0; }
    int held() const { return held_; }

private:
    void Serve()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!stop_ && std::chrono::steady_clock::now() < until) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            alignas(fanotify_event_metadata) char buffer[4096];
            ssize_t n = ::read(fd_, buffer, sizeof buffer);
            for (auto *m = reinterpret_cast<fanotify_event_metadata *>(buffer); n > 0 && FAN_EVENT_OK(m, n);
                 m = FAN_EVENT_NEXT(m, n)) {
                if (held_++ == 0 && meanwhile_)
                    meanwhile_();
                const fanotify_response allow{m->fd, FAN_ALLOW};
                (void)!::write(fd_, &allow, sizeof allow);
                if (m->fd >= 0)
                    ::close(m->fd);
            }
        }
    }

    std::function<void()> meanwhile_;
    int fd_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> held_{0};
};

/* Replaced outputs keep their mode; new ones get 0644 less the mask. */
TEST(OutputFiles, ModeKeptOnReplacementMaskOnNewFiles)
{
    Inputs in;
    ASSERT_TRUE(in.ok());
    zttest::TempFolder dir("ztxvpmode");
    ASSERT_FALSE(dir.path().empty());
    const mode_t mask = ::umask(022);
    for (const Writer &w : kWriters) {
        std::vector<std::string> outs{dir / w.out};
        if (w.out2 != nullptr)
            outs.push_back(dir / w.out2);
        const std::string out2 = w.out2 != nullptr ? outs[1] : "";
        for (const std::string &o : outs) {
            ASSERT_TRUE(WriteFile(o, kOld)) << w.name;
            ASSERT_EQ(::chmod(o.c_str(), 0600), 0) << w.name;
        }
        EXPECT_EQ(w.call(in, outs[0], out2), 0) << w.name;
        for (const std::string &o : outs) {
            EXPECT_TRUE(Replaced(o)) << w.name << " " << o;
            EXPECT_EQ(ModeOf(o), 0600u) << w.name << " " << o;
        }
        for (const mode_t m : {022, 077, 027}) {
            for (const std::string &o : outs)
                ::unlink(o.c_str());
            ::umask(m);
            EXPECT_EQ(w.call(in, outs[0], out2), 0) << w.name;
            ::umask(022);
            for (const std::string &o : outs)
                EXPECT_EQ(ModeOf(o), 0644u & ~m) << w.name << " " << o << " mask " << std::oct << m;
        }
        for (const std::string &o : outs)
            ::unlink(o.c_str());
    }
    ::umask(mask);
    EXPECT_TRUE(Names(dir.path()).empty());
}

/* An output name that the shell writes, 4090 bytes with its folder, is
 * written: nothing in the way needs a longer name, and nothing is left beside
 * it. */
TEST(OutputFiles, NameNearThePathLimit)
{
    Inputs in;
    ASSERT_TRUE(in.ok());
    zttest::TempFolder base("ztxvpdeep");
    ASSERT_FALSE(base.path().empty());
    constexpr size_t kWhole = 4090;
    static_assert(kWhole < PATH_MAX, "a name the system takes");
    for (const Writer &w : kWriters) {
        const size_t last = std::strlen(w.out);
        ASSERT_TRUE(w.out2 == nullptr || std::strlen(w.out2) == last);
        const std::string top = base / (std::string(w.out) + ".dir");
        ASSERT_EQ(::mkdir(top.c_str(), 0700), 0) << w.name;
        const std::string folder = zttest::DeepFolder(top, kWhole - 1 - last);
        ASSERT_EQ(folder.size() + 1 + last, kWhole) << w.name;
        const std::string out = folder + "/" + w.out, out2 = w.out2 != nullptr ? folder + "/" + w.out2 : "";
        EXPECT_EQ(w.call(in, out, out2), 0) << w.name;
        EXPECT_TRUE(Replaced(out)) << w.name;
        if (w.out2 != nullptr) {
            EXPECT_TRUE(Replaced(out2)) << w.name;
        }
        EXPECT_EQ(Names(folder).size(), w.out2 != nullptr ? 2u : 1u) << w.name;
    }
}

/* Between making its new file and opening its input, a tool's new file is
 * swapped for a file planted there, or for a FIFO. The tool writes its own
 * file all the same: the planted one keeps what it held, and a FIFO never
 * holds the call. */
TEST(OutputFiles, NewFileSwappedMeanwhile)
{
    Inputs in;
    ASSERT_TRUE(in.ok());
    for (const bool fifo : {false, true}) {
        for (const Writer &w : kWriters) {
            if (!w.tool)
                continue;
            const std::string what = std::string(w.name) + (fifo ? " (FIFO)" : " (file)");
            zttest::TempFolder dir("ztxvpswap");
            ASSERT_FALSE(dir.path().empty());
            std::vector<int> planted; /* open on each planted file, to read it whatever its name holds */
            size_t swapped = 0;
            auto swap = [&] {
                for (const std::string &name : Names(dir.path())) {
                    if (name.rfind(".zt", 0) != 0)
                        continue;
                    const std::string stand = dir / ("stand-in" + std::to_string(swapped));
                    if (fifo) {
                        if (!specialfiles::MakeFifo(stand))
                            continue;
                    } else {
                        const int fd = ::open(stand.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                        if (fd < 0)
                            continue;
                        planted.push_back(fd);
                        if (::write(fd, "theirs", 6) != 6)
                            continue;
                    }
                    swapped += ::rename(stand.c_str(), (dir / name).c_str()) == 0;
                }
            };
            const std::string out = dir / w.out, out2 = w.out2 != nullptr ? dir / w.out2 : "";
            {
                OpenGate gate(in.*w.first, swap);
                if (!gate.ok())
                    GTEST_SKIP() << "no permission events on this system";
                specialfiles::Bounded(what, [&] { return w.call(in, out, out2); });
                EXPECT_GE(gate.held(), 1) << what;
            }
            EXPECT_EQ(swapped, w.out2 != nullptr ? 2u : 1u) << what;
            for (const int fd : planted) {
                struct stat st;
                char text[8] = {};
                EXPECT_TRUE(::fstat(fd, &st) == 0 && st.st_size == 6 && ::pread(fd, text, sizeof text, 0) == 6 &&
                            std::string(text) == "theirs")
                    << what;
                ::close(fd);
            }
        }
    }
}

} // namespace
