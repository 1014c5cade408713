/*
 * Checks write_library_file, which writes a byte buffer as a named file inside a folder and
 * reports ok, the final path or an error text. Each test makes a fresh folder under /tmp through
 * TempDir and calls the writer with kBytes. It then inspects the result with stat, lstat and
 * direct reads: the file's bytes and mode, the folder's permissions, which folders and links are
 * refused, and whether any stray file is left behind.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "LibraryFile.h"

using zt_addon::write_library_file;

namespace {

// Owns a unique folder made by mkdtemp from the XXXXXX template, and deletes it with everything
// inside when the test ends, so each test starts from an empty folder.
struct TempDir {
    std::string path;
    TempDir()
    {
        char tmpl[] = "/tmp/zt_libfile_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string rather
// than an error.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const uint8_t kBytes[] = {0x7F, 'E', 'L', 'F', 1, 2, 3, 4, 5};

} // namespace

TEST(LibraryFile, WritesWithParentsAndMode)
{
    TempDir tmp;
    std::string folder = tmp.path + "/a/b/c";
    // The three missing folder levels a, b and c must be created by the writer itself before the
    // file is written.
    auto r = write_library_file("libztbidi.dylib", folder, false, kBytes, sizeof kBytes);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.path, folder + "/libztbidi.dylib");
    EXPECT_EQ(read_file(r.path), std::string(reinterpret_cast<const char *>(kBytes), sizeof kBytes));
    struct stat st {};
    ASSERT_EQ(stat(r.path.c_str(), &st), 0);
    // Masking with 07777 drops the file type bits of st_mode, so only the permission bits are
    // compared.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // Mask 022 checks that the created folder is writable by neither group nor others.
    EXPECT_EQ(st.st_mode & 022, 0u);
}

TEST(LibraryFile, BothOverwriteSettingsEndWithTheCarriedBytes)
{
    TempDir tmp;
    for (bool overwrite : {false, true}) {
        // A longer file is written at the target on each pass, so the size check below shows the
        // old content was replaced and not written over in place with a longer tail left.
        std::ofstream(tmp.path + "/libztbidi.dylib") << "an older and much longer library file";
        // The trailing slash on the folder must not turn into a double slash in the returned path.
        auto r = write_library_file("libztbidi.dylib", tmp.path + "/", overwrite, kBytes, sizeof kBytes);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.path, tmp.path + "/libztbidi.dylib");
        EXPECT_EQ(read_file(r.path).size(), sizeof kBytes);
    }
    // Only the library is left: no temporary file stays behind.
    EXPECT_EQ(std::system(("test $(ls -A '" + tmp.path + "' | wc -l) -eq 1").c_str()), 0);
}

TEST(LibraryFile, RefusesFoldersOthersCanChange)
{
    TempDir tmp;
    std::string open_folder = tmp.path + "/open";
    ASSERT_EQ(mkdir(open_folder.c_str(), 0755), 0);
    // chmod follows mkdir because the process umask could clear the write bits that mkdir was
    // asked for.
    ASSERT_EQ(chmod(open_folder.c_str(), 0777), 0);
    auto r = write_library_file("libztbidi.dylib", open_folder, false, kBytes, sizeof kBytes);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("writable by others"), std::string::npos) << r.error;
    // Below such a folder too.
    r = write_library_file("libztbidi.dylib", open_folder + "/sub", false, kBytes, sizeof kBytes);
    EXPECT_FALSE(r.ok);

    // The sticky bit makes a shared folder acceptable, as /tmp is.
    std::string sticky = tmp.path + "/sticky";
    ASSERT_EQ(mkdir(sticky.c_str(), 0755), 0);
    ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
    r = write_library_file("libztbidi.dylib", sticky, false, kBytes, sizeof kBytes);
    EXPECT_TRUE(r.ok) << r.error;

    std::string other = tmp.path + "/other";
    ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
    // Giving a folder to another owner needs root, so this part only runs with effective uid 0;
    // 12345 only has to differ from root's uid.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(other.c_str(), 12345, 12345), 0);
        r = write_library_file("libztbidi.dylib", other, false, kBytes, sizeof kBytes);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("owned by another user"), std::string::npos) << r.error;
    }
}

// A link at the path is neither followed nor replaced: the write is refused
// and both stay as they were. With the overwrite flag the link is removed
// first and the library takes its place.
TEST(LibraryFile, ALinkAtThePathIsNeverFollowed)
{
    TempDir tmp;
    std::string target = tmp.path + "/victim";
    std::ofstream(target) << "keep me";
    const std::string path = tmp.path + "/libztbidi.dylib";
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    auto r = write_library_file("libztbidi.dylib", tmp.path, false, kBytes, sizeof kBytes);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("not a regular file"), std::string::npos) << r.error;
    EXPECT_EQ(read_file(target), "keep me");
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    r = write_library_file("libztbidi.dylib", tmp.path, true, kBytes, sizeof kBytes);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(read_file(target), "keep me");
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(read_file(path), std::string(reinterpret_cast<const char *>(kBytes), sizeof kBytes));
}

TEST(LibraryFile, FailuresNameTheSystemError)
{
    TempDir tmp;
    std::string file = tmp.path + "/plain";
    std::ofstream(file) << "x";
    // A regular file stands where a parent folder is needed, so creating that folder fails, and
    // the error text must carry the system's own message.
    auto r = write_library_file("libztbidi.dylib", file + "/sub", false, kBytes, sizeof kBytes);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("os error"), std::string::npos) << r.error;
}
