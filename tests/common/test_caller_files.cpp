// The one helper for files that callers name: what it opens, what it writes,
// and what it leaves when something goes wrong.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "CallerFiles.h"
#include "DeepFolder.h"
#include "TempFolder.h"
#include "special_files.h"

namespace {

// A uid that differs from the running user unless the process runs as it; the chown below must
// succeed, so that test needs a process allowed to change owners.
constexpr uid_t kOtherUser = 65534;

// fchmod sets the exact mode after open, because open's mode is reduced by the mask and ignored
// for an existing file. A failed open leaves fd at -1, and closing -1 fails, so the result is
// false.
bool Put(const std::string &path, const std::string &text, mode_t mode = 0644)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fchmod(fd, mode) == 0;
    return ::close(fd) == 0 && ok;
}

// The read is capped at 1 MiB; the marker makes a failed read compare unequal to any expected
// content.
std::string Get(const std::string &path)
{
    std::string s;
    return ztfile::ReadWhole(path.c_str(), &s, 1 << 20) ? s : "<unreadable>";
}

// lstat reports a link's own mode rather than its target's; 07777 keeps the setuid, setgid and
// sticky bits along with the permissions, and 0 means the name could not be examined.
mode_t ModeOf(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Entries come in readdir order and a missing folder gives an empty list, so the tests compare
// only sizes or single-name lists.
std::vector<std::string> Listing(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *d = ::opendir(folder.c_str())) {
        while (dirent *e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.push_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

// Restores the previous mask when the scope ends, so a test's mask does not reach later tests.
class Umask {
public:
    explicit Umask(mode_t m) : old_(::umask(m)) {}
    ~Umask() { ::umask(old_); }

private:
    mode_t old_;
};

TEST(CallerFilesHelper, ReadsOnlyRegularFilesAndNeverOpensOthers)
{
    zttest::TempFolder dir("ztcf");
    ASSERT_TRUE(Put(dir / "plain", "bytes"));
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("plain", (dir / "link").c_str()), 0);
    const struct {
        std::string path;
        int err; // 0: opened
    } cases[] = {
        {dir / "plain", 0},
        {dir / "link", 0}, // a link to a regular input is followed
        {dir / "fifo", ztfile::kNotRegular},
        {dir / "folder", ztfile::kNotRegular},
        {"/dev/null", ztfile::kNotRegular},
        {dir / "missing", ENOENT},
        {"", ENOENT},
    };
    for (const auto &c : cases) {
        specialfiles::OpenWatch watch(c.path);
        // Cleared so that a value left by an earlier call cannot satisfy the check.
        errno = 0;
        const int fd = ztfile::OpenRegular(c.path.c_str());
        if (c.err == 0) {
            EXPECT_GE(fd, 0) << c.path;
            // The descriptor handed back must not be left non-blocking.
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << c.path;
            ::close(fd);
            continue;
        }
        EXPECT_EQ(fd, -1) << c.path;
        EXPECT_EQ(errno, c.err) << c.path << ": " << std::strerror(errno);
        // The watch cannot be set up for names that do not exist, so the never-opened check runs
        // only where it was.
        if (watch.ok()) {
            EXPECT_FALSE(watch.Opened()) << c.path << " was opened before its kind was known";
        }
    }
    EXPECT_STREQ(ztfile::Reason(ztfile::kNotRegular), "not a regular file");
    // The helper's own code must have its own text, distinct from that of a standard error such as
    // EINVAL.
    EXPECT_STRNE(ztfile::Reason(EINVAL), "not a regular file");
}

TEST(CallerFilesHelper, LinksRefusedWhereNotFollowed)
{
    zttest::TempFolder dir("ztcf");
    ASSERT_TRUE(Put(dir / "plain", "bytes"));
    ASSERT_EQ(::symlink("plain", (dir / "link").c_str()), 0);
    // With the last argument false, links are not followed: the plain file opens, and the link is
    // refused with kNotRegular.
    const int fd = ztfile::OpenRegularAt(AT_FDCWD, (dir / "plain").c_str(), false);
    EXPECT_GE(fd, 0);
    ::close(fd);
    errno = 0;
    EXPECT_EQ(ztfile::OpenRegularAt(AT_FDCWD, (dir / "link").c_str(), false), -1);
    EXPECT_EQ(errno, ztfile::kNotRegular);
}

// A file made in place gets exactly its mode, whatever the mask, and never
// lands on what is there.
TEST(CallerFilesHelper, CreateNewInPlace)
{
    zttest::TempFolder dir("ztcf");
    // A mask of 077 would cut 0644 to 0600 for an ordinary open, so the 0644 checked below shows
    // CreateNew sets the mode itself.
    Umask mask(077);
    const int fd = ztfile::CreateNew((dir / "spool").c_str(), 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "x", 1), 1);
    ::close(fd);
    EXPECT_EQ(ModeOf(dir / "spool"), 0644u);
    ASSERT_TRUE(Put(dir / "target", "precious"));
    ASSERT_EQ(::symlink("target", (dir / "link").c_str()), 0);
    // The link's target exists, yet creation through it fails with EEXIST and leaves the target's
    // content alone.
    for (const char *name : {"spool", "link"}) {
        errno = 0;
        EXPECT_EQ(ztfile::CreateNew((dir / name).c_str(), 0644), -1) << name;
        EXPECT_EQ(errno, EEXIST) << name;
    }
    EXPECT_EQ(Get(dir / "target"), "precious");
}

TEST(CallerFilesHelper, ReadsAreBounded)
{
    zttest::TempFolder dir("ztcf");
    ASSERT_TRUE(Put(dir / "f", std::string(100, 'x')));
    // Set beforehand to show that a refused read leaves the output string untouched.
    std::string s = "kept";
    errno = 0;
    EXPECT_FALSE(ztfile::ReadWhole((dir / "f").c_str(), &s, 99));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(s, "kept");
    // A limit equal to the file's size passes, while 99 against 100 bytes failed with EFBIG.
    EXPECT_TRUE(ztfile::ReadWhole((dir / "f").c_str(), &s, 100));
    EXPECT_EQ(s.size(), 100u);
    char head[128];
    EXPECT_EQ(ztfile::ReadHead((dir / "f").c_str(), head, 16), 16);
    // ReadHead returns the count read, bounded by the buffer: 16 of the 100 bytes, then all 100
    // into 128; a folder gives -1.
    EXPECT_EQ(ztfile::ReadHead((dir / "f").c_str(), head, sizeof head), 100);
    EXPECT_EQ(ztfile::ReadHead(dir.path().c_str(), head, sizeof head), -1);
}

// Appending goes only into the caller's own file, through no other name.
TEST(CallerFilesHelper, AppendsOnlyToTheCallersOwnSingleLinkedFile)
{
    zttest::TempFolder dir("ztcf");
    ASSERT_TRUE(Put(dir / "own", "a"));
    ASSERT_TRUE(Put(dir / "elsewhere", "precious"));
    ASSERT_EQ(::link((dir / "elsewhere").c_str(), (dir / "hardlink").c_str()), 0);
    ASSERT_EQ(::symlink("elsewhere", (dir / "symlink").c_str()), 0);
    ASSERT_TRUE(Put(dir / "theirs", "theirs"));
    ASSERT_EQ(::chown((dir / "theirs").c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
    const struct {
        const char *name;
        int err;
    } cases[] = {
        {"own", 0},
        {"new", 0},
        {"hardlink", EMLINK},
        {"symlink", ztfile::kNotRegular},
        {"fifo", ztfile::kNotRegular},
        {"theirs", geteuid() == kOtherUser ? 0 : EPERM},
    };
    for (const auto &c : cases) {
        errno = 0;
        FILE *f = ztfile::OpenOwnAppend((dir / c.name).c_str(), 0600);
        if (c.err == 0) {
            ASSERT_NE(f, nullptr) << c.name;
            EXPECT_EQ(std::fputs("b", f), 1);
            EXPECT_EQ(std::fclose(f), 0);
            continue;
        }
        EXPECT_EQ(f, nullptr) << c.name;
        EXPECT_EQ(errno, c.err) << c.name << ": " << std::strerror(errno);
    }
    // "own" gains the appended byte, "new" was created holding only it, and the hard link's and
    // other owner's files are unchanged.
    EXPECT_EQ(Get(dir / "own"), "ab");
    EXPECT_EQ(Get(dir / "new"), "b");
    EXPECT_EQ(Get(dir / "elsewhere"), "precious");
    EXPECT_EQ(Get(dir / "theirs"), "theirs");
}

// A replaced file keeps its mode, never wider than asked; a new one gets the
// mode asked less the file-mode mask.
TEST(CallerFilesHelper, ModeOfTheNewFile)
{
    zttest::TempFolder dir("ztcf");
    Umask mask(027);
    const struct {
        const char *name;
        mode_t before; // 0: nothing there
        mode_t asked, after;
    } cases[] = {
        {"fresh", 0, 0666, 0640},   {"fresh-narrow", 0, 0600, 0600}, {"private", 0600, 0644, 0600},
        {"shared", 0664, 0644, 0644}, {"exec", 04755, 0666, 0755 & 0666},
    };
    // With mask 027 a new file gets the asked mode less the mask: 0666 gives 0640. A replaced file
    // gets its old mode ANDed with the asked one: 0600 with 0644 gives 0600, 0664 with 0644 gives
    // 0644, and 04755 with 0666 gives 0644, so setuid is dropped.
    for (const auto &c : cases) {
        const std::string path = dir / c.name;
        if (c.before != 0) {
            ASSERT_TRUE(Put(path, "old", c.before)) << c.name;
        }
        ASSERT_TRUE(ztfile::WriteWhole(path.c_str(), "new", 3, c.asked)) << c.name;
        EXPECT_EQ(Get(path), "new") << c.name;
        EXPECT_EQ(ModeOf(path), c.after) << c.name << std::oct << " mode " << ModeOf(path);
    }
}

// Whatever fails, the old file stays as it was and nothing else is left in
// the folder.
TEST(CallerFilesHelper, AFailureLeavesTheOldFileAndNoTemporaryFile)
{
    zttest::TempFolder dir("ztcf");
    const std::string target = dir / "out";
    ASSERT_TRUE(Put(target, "old"));
    {
        ztfile::NewFile f; // dropped unfinished
        ASSERT_TRUE(f.Open(target.c_str(), 0644));
        ASSERT_EQ(std::fputs("half", f.Stream()), 1);
        // While open, the temporary file sits beside the target; the final listing shows it is
        // gone once the object is dropped.
        EXPECT_EQ(Listing(dir.path()).size(), 2u);
    }
    {
        ztfile::NewFile f; // discarded
        ASSERT_TRUE(f.Open(target.c_str(), 0644));
        ASSERT_EQ(::write(f.Descriptor(), "half", 4), 4);
        f.Discard();
        EXPECT_FALSE(f.IsOpen());
    }
    {
        ztfile::NewFile f; // the name turned into a folder meanwhile
        ASSERT_TRUE(f.Open((dir / "later").c_str(), 0644));
        // The target name becomes a folder between Open and Commit; the rmdir afterwards keeps the
        // final listing down to "out".
        ASSERT_EQ(::mkdir((dir / "later").c_str(), 0755), 0);
        errno = 0;
        EXPECT_FALSE(f.Commit());
        EXPECT_EQ(errno, ztfile::kNotRegular);
        ASSERT_EQ(::rmdir((dir / "later").c_str()), 0);
    }
    // A name that holds no regular file is refused before anything is made.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
    ztfile::NewFile f;
    EXPECT_FALSE(f.Open((dir / "fifo").c_str(), 0644));
    // An empty name and a folder that does not exist are refused as well, before any temporary
    // file is made.
    EXPECT_FALSE(f.Open((dir / "").c_str(), 0644));
    EXPECT_FALSE(f.Open((dir / "no/such/folder").c_str(), 0644));
    ASSERT_EQ(::unlink((dir / "fifo").c_str()), 0);
    EXPECT_EQ(Get(target), "old");
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"out"});
}

// A file swapped in under the temporary name is neither renamed into place
// nor removed.
TEST(CallerFilesHelper, SwappedTemporaryFileIsNotTaken)
{
    zttest::TempFolder dir("ztcf");
    const std::string target = dir / "out";
    ASSERT_TRUE(Put(target, "old"));
    ztfile::NewFile f;
    ASSERT_TRUE(f.Open(target.c_str(), 0644));
    std::string temp;
    // The temporary file is the only entry besides the target.
    for (const std::string &name : Listing(dir.path()))
        if (name != "out")
            temp = dir / name;
    ASSERT_FALSE(temp.empty());
    // Another file now holds the temporary name, so Commit must see it is not its own; it fails
    // with EEXIST, and both that file and the target stay as they were.
    ASSERT_EQ(::unlink(temp.c_str()), 0);
    ASSERT_TRUE(Put(temp, "swapped"));
    ASSERT_EQ(std::fputs("mine", f.Stream()), 1);
    errno = 0;
    EXPECT_FALSE(f.Commit());
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(Get(target), "old");
    EXPECT_EQ(Get(temp), "swapped");
}

// The descriptor is the file that is renamed into place: what is written and
// read back through it is the content, read and write alike.
TEST(CallerFilesHelper, DescriptorIsTheNewFile)
{
    zttest::TempFolder dir("ztcf");
    const std::string target = dir / "out";
    ztfile::NewFile f;
    ASSERT_TRUE(f.Open(target.c_str(), 0644));
    const int fd = f.Descriptor();
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "abc", 3), 3);
    char back[3] = {};
    // pread does not move the descriptor's offset, so the later fputs writes after "abc", giving
    // "abcde".
    ASSERT_EQ(::pread(fd, back, 3, 0), 3);
    EXPECT_EQ(std::string(back, 3), "abc");
    FILE *s = f.Stream();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(f.Descriptor(), fileno(s));
    ASSERT_EQ(std::fputs("de", s), 1);
    ASSERT_TRUE(f.Commit());
    EXPECT_EQ(Get(target), "abcde");
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"out"});
}

// A name the shell writes is written, even where the temporary name beside
// it would make the whole path longer than the system allows.
TEST(CallerFilesHelper, TargetNearThePathLimit)
{
    zttest::TempFolder dir("ztcf");
    // The folder's path alone is PATH_MAX - 11 characters, so adding "/ffff" leaves too little
    // room for a longer temporary name beside the target as a full path.
    const std::string folder = zttest::DeepFolder(dir.path(), PATH_MAX - 11);
    ASSERT_EQ(folder.size(), size_t(PATH_MAX - 11));
    const std::string target = folder + "/ffff"; // 4 short of the limit
    EXPECT_TRUE(ztfile::WriteWhole(target.c_str(), "deep", 4, 0644)) << std::strerror(errno);
    // The second write replaces an existing file rather than making a new one.
    EXPECT_TRUE(ztfile::WriteWhole(target.c_str(), "deeper", 6, 0644)) << std::strerror(errno);
    std::string back;
    EXPECT_TRUE(ztfile::ReadWhole(target.c_str(), &back, 16));
    EXPECT_EQ(back, "deeper");
    // Neither write leaves a temporary file behind.
    EXPECT_EQ(Listing(folder), std::vector<std::string>{"ffff"});
}

} // namespace
