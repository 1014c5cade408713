// Library versions read from Mach-O and ELF files without loading them;
// damaged files give no version and never hang or read out of bounds.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ZTQVersion.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low len bytes of v, most significant first when bigEndian. For example, 0x0102 with
// len 2 gives 01 02, or 02 01 little-endian.
void Put(Bytes &b, uint64_t v, int len, bool bigEndian)
{
    for (int i = 0; i < len; ++i)
        b.push_back(static_cast<uint8_t>(v >> (bigEndian ? 8 * (len - 1 - i) : 8 * i)));
}

// Uses the same byte order as Put but overwrites len bytes in place from at, so b must already be
// long enough.
void PutAt(Bytes &b, size_t at, uint64_t v, int len, bool bigEndian)
{
    for (int i = 0; i < len; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (bigEndian ? 8 * (len - 1 - i) : 8 * i));
}

// A Mach-O library: one segment command, then the identity command.
Bytes MachO(bool wide, bool bigEndian, uint32_t current, const char *name = "@rpath/libZTQ510Api.dylib")
{
    // The magic chooses the 32- or 64-bit layout. The 64-bit header carries one more word and is
    // 32 bytes long, which is why the tests below patch commands from offset 32.
    Bytes b;
    Put(b, wide ? 0xFEEDFACFu : 0xFEEDFACEu, 4, bigEndian);
    Put(b, 7, 4, bigEndian);  // cpu
    Put(b, 3, 4, bigEndian);
    Put(b, 6, 4, bigEndian);  // dylib
    Put(b, 2, 4, bigEndian);  // commands
    // The word at offset 20 stays 0 until the commands are built and is then patched near the end
    // of this function.
    Put(b, 0, 4, bigEndian);  // size of commands, filled below
    Put(b, 0, 4, bigEndian);
    if (wide)
        Put(b, 0, 4, bigEndian);
    // start marks the first command. The segment command is 72 bytes: an 8-byte header and 64 zero
    // bytes.
    const size_t start = b.size();
    Put(b, 0x19, 4, bigEndian);  // a segment command, contents unread
    Put(b, 72, 4, bigEndian);
    b.resize(b.size() + 64, 0);
    const size_t nameLen = std::strlen(name) + 1;
    // The identity command is its 24 header bytes plus the name and its zero, rounded up to 8. The
    // default 25-character name gives 24+26=50, which rounds to 56.
    const uint32_t size = static_cast<uint32_t>((24 + nameLen + 7) & ~size_t(7));
    Put(b, 13, 4, bigEndian);
    Put(b, size, 4, bigEndian);
    // The name offset is counted from the start of the command; the Failures test rewrites it at
    // 32+72+8.
    Put(b, 24, 4, bigEndian);
    Put(b, 0x11223344, 4, bigEndian);  // timestamp
    Put(b, current, 4, bigEndian);
    Put(b, 0x00010000, 4, bigEndian);  // compatibility
    b.insert(b.end(), name, name + nameLen);
    // Pads to the command's rounded size, so the bytes after the name are zero.
    b.resize(start + 72 + size, 0);
    // The total size of the commands: 72+56=128 for the default name.
    PutAt(b, 20, b.size() - start, 4, bigEndian);
    return b;
}

// The universal header is always big-endian: 8 bytes, then one 20-byte entry per slice. The first
// slice sits at 4096 and the second at the next multiple of 4096, so a 160-byte first slice puts
// the second at 8192.
Bytes Fat(const Bytes &first, const Bytes &second)
{
    Bytes b;
    Put(b, 0xCAFEBABEu, 4, true);
    Put(b, 2, 4, true);
    const uint32_t off1 = 4096, off2 = static_cast<uint32_t>(4096 + ((first.size() + 4095) & ~size_t(4095)));
    for (auto [off, len] : {std::pair<uint32_t, size_t>{off1, first.size()}, {off2, second.size()}}) {
        Put(b, 0x01000007, 4, true);
        Put(b, 3, 4, true);
        Put(b, off, 4, true);
        Put(b, len, 4, true);
        Put(b, 12, 4, true);
    }
    // Zeros fill the gap up to each slice offset.
    b.resize(off1, 0);
    b.insert(b.end(), first.begin(), first.end());
    b.resize(off2, 0);
    b.insert(b.end(), second.begin(), second.end());
    return b;
}

// A small ELF shared object with a SONAME and, optionally, a version note.
Bytes Elf(bool wide, bool bigEndian, const char *soname, bool note, uint32_t noteVersion = 0)
{
    // Field width and header sizes follow the class: a 64- or 52-byte header and 64- or 40-byte
    // section entries.
    const int word = wide ? 8 : 4;
    const size_t ehsize = wide ? 64 : 52, shentsize = wide ? 64 : 40;
    // The string table opens with a zero byte, so the soname sits at offset 1.
    Bytes strtab{0};
    const size_t sonameAt = strtab.size();
    strtab.insert(strtab.end(), soname, soname + std::strlen(soname) + 1);
    Bytes dyn;
    // One dynamic entry holds tag 14 and the soname offset; a zero entry then ends the list.
    Put(dyn, 14, word, bigEndian);
    Put(dyn, sonameAt, word, bigEndian);
    Put(dyn, 0, word, bigEndian);
    Put(dyn, 0, word, bigEndian);
    Bytes notes;
    // The first note is unrelated (name "GNU", type 3) so the reader has to step over it. The
    // second note has an 8-byte name and type 1, and carries noteVersion.
    Put(notes, 4, 4, bigEndian);  // an unrelated note first
    Put(notes, 4, 4, bigEndian);
    Put(notes, 3, 4, bigEndian);
    notes.insert(notes.end(), {'G', 'N', 'U', 0});
    Put(notes, 0xDEADBEEF, 4, bigEndian);
    Put(notes, 8, 4, bigEndian);
    Put(notes, 4, 4, bigEndian);
    Put(notes, 1, 4, bigEndian);
    notes.insert(notes.end(), {'V', 'a', 'n', 't', 'r', 'e', 'l', 0});
    Put(notes, noteVersion, 4, bigEndian);

    Bytes b(ehsize, 0);
    b[0] = 0x7f; b[1] = 'E'; b[2] = 'L'; b[3] = 'F';
    // Identity bytes: class 1 or 2 for width, data 1 or 2 for byte order, and version 1.
    b[4] = wide ? 2 : 1;
    b[5] = bigEndian ? 2 : 1;
    b[6] = 1;
    struct Sec { uint32_t type; size_t off, size; uint32_t link; };
    // Section 0 is empty, which puts the string table at index 1; that is the link the dynamic
    // section gives.
    std::vector<Sec> secs{{0, 0, 0, 0}};
    secs.push_back({3, b.size(), strtab.size(), 0});
    b.insert(b.end(), strtab.begin(), strtab.end());
    while (b.size() % 8) b.push_back(0);
    secs.push_back({6, b.size(), dyn.size(), 1});
    b.insert(b.end(), dyn.begin(), dyn.end());
    if (note) {
        secs.push_back({7, b.size(), notes.size(), 0});
        b.insert(b.end(), notes.begin(), notes.end());
    }
    while (b.size() % 8) b.push_back(0);
    // The section header table follows the data, aligned to 8. No program headers are written, so
    // the reader has to find everything through these sections.
    const size_t shoff = b.size();
    for (const Sec &s : secs) {
        const size_t at = b.size();
        b.resize(at + shentsize, 0);
        // The type lies at offset 4 in both widths; the offset, size and link fields sit at
        // width-specific places.
        PutAt(b, at + 4, s.type, 4, bigEndian);
        if (wide) {
            PutAt(b, at + 0x18, s.off, 8, bigEndian);
            PutAt(b, at + 0x20, s.size, 8, bigEndian);
            PutAt(b, at + 0x28, s.link, 4, bigEndian);
        } else {
            PutAt(b, at + 0x10, s.off, 4, bigEndian);
            PutAt(b, at + 0x14, s.size, 4, bigEndian);
            PutAt(b, at + 0x18, s.link, 4, bigEndian);
        }
    }
    // Records where the section table is, its entry size and its entry count, at offsets that
    // depend on the class.
    if (wide) {
        PutAt(b, 0x28, shoff, 8, bigEndian);
        PutAt(b, 0x3A, shentsize, 2, bigEndian);
        PutAt(b, 0x3C, secs.size(), 2, bigEndian);
    } else {
        PutAt(b, 0x20, shoff, 4, bigEndian);
        PutAt(b, 0x2E, shentsize, 2, bigEndian);
        PutAt(b, 0x30, secs.size(), 2, bigEndian);
    }
    return b;
}

// mkstemp gives each instance a unique file and the destructor unlinks it. Write replaces the
// whole contents, so one TempFile can serve many cases.
struct TempFile {
    std::string path;
    TempFile()
    {
        char tmpl[] = "/tmp/zt_lib_XXXXXX";
        int fd = mkstemp(tmpl);
        close(fd);
        path = tmpl;
    }
    ~TempFile() { unlink(path.c_str()); }
    const char *Write(const Bytes &b) const
    {
        FILE *f = std::fopen(path.c_str(), "wb");
        // An empty Bytes leaves a zero-length file.
        if (!b.empty())
            std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
        return path.c_str();
    }
};

// Returns 0 when the read fails, so 0 means no version. v starts as all ones so a version that was
// never set cannot pass.
uint32_t VersionOf(const Bytes &b)
{
    TempFile f;
    uint32_t v = 0xFFFFFFFF;
    return ztq::ReadLibraryVersion(f.Write(b), &v) ? v : 0;
}

}  // namespace

TEST(MachO, IdentityOfEachLayout)
{
    for (bool wide : {false, true})
        for (bool be : {false, true}) {
            TempFile f;
            char name[260];
            uint32_t stamp = 0, compat = 0, current = 0;
            // Returns 0 and fills name, timestamp, compatibility and current version from the
            // identity command, in all four width and byte-order layouts.
            EXPECT_EQ(read_dylib_info(f.Write(MachO(wide, be, 0x00010203)), name, &stamp, &compat, &current), 0);
            EXPECT_STREQ(name, "@rpath/libZTQ510Api.dylib");
            EXPECT_EQ(stamp, 0x11223344u);
            EXPECT_EQ(compat, 0x00010000u);
            EXPECT_EQ(current, 0x00010203u);
            // Null output pointers are accepted.
            EXPECT_EQ(read_dylib_info(f.path.c_str(), nullptr, nullptr, nullptr, nullptr), 0);
        }
    // The current version 0x00010203 shifted left by 8 gives 0x01020300, with one byte each for
    // the three numbers and a zero low byte.
    EXPECT_EQ(VersionOf(MachO(true, false, 0x00010203)) << 8, 0x01020300u);
}

TEST(MachO, UniversalFileUsesTheFirstSlice)
{
    EXPECT_EQ(VersionOf(Fat(MachO(true, false, 0x00020000), MachO(true, false, 0x00030000))), 0x00020000u);
}

TEST(MachO, Failures)
{
    TempFile f;
    // A missing file, an empty file and a directory give -1; unknown magic gives -2; a file
    // without an identity command gives -3.
    EXPECT_EQ(read_dylib_info("/nonexistent/lib.dylib", nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(read_dylib_info(f.Write({}), nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(read_dylib_info("/tmp", nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(read_dylib_info(f.Write(Bytes(64, 0x42)), nullptr, nullptr, nullptr, nullptr), -2);

    // No identity command.
    Bytes b = MachO(true, false, 0x10000);
    // Changes the type of the second command (at 32+72) from 13 to 0x0C, so no identity command
    // remains.
    PutAt(b, 32 + 72, 0x0C, 4, false);
    EXPECT_EQ(read_dylib_info(f.Write(b), nullptr, nullptr, nullptr, nullptr), -3);
    // A command of size 0 would loop forever on itself.
    b = MachO(true, false, 0x10000);
    // Sets the first command's size to 0 and the command count at offset 16 to 0xFFFFFFFF; the
    // reader must stop rather than spin.
    PutAt(b, 32 + 4, 0, 4, false);
    PutAt(b, 16, 0xFFFFFFFF, 4, false);
    EXPECT_EQ(read_dylib_info(f.Write(b), nullptr, nullptr, nullptr, nullptr), -3);
    // A size past the end of the file.
    b = MachO(true, false, 0x10000);
    PutAt(b, 32 + 4, 0x7FFFFFF0, 4, false);
    EXPECT_EQ(read_dylib_info(f.Write(b), nullptr, nullptr, nullptr, nullptr), -3);
    // A fat slice past the end.
    b = Fat(MachO(true, false, 0x20000), MachO(true, false, 0x30000));
    // Offset 16 is the first fat entry's slice offset; pointing it past the file gives -2.
    PutAt(b, 16, 0xFFFFF000, 4, true);
    EXPECT_EQ(read_dylib_info(f.Write(b), nullptr, nullptr, nullptr, nullptr), -2);
    // A name offset outside its command gives an empty name; a long one is cut.
    b = MachO(true, false, 0x10000);
    // A name offset of 0x1000 lies far outside the 56-byte command.
    PutAt(b, 32 + 72 + 8, 0x1000, 4, false);
    char name[260];
    EXPECT_EQ(read_dylib_info(f.Write(b), name, nullptr, nullptr, nullptr), 0);
    EXPECT_STREQ(name, "");
    const std::string longName(1000, 'n');
    std::string big(300, '\x01');
    // The buffer holds 260 bytes, so a 1000-character name is cut to 259 characters and its zero,
    // and byte 260 keeps 0x01.
    EXPECT_EQ(read_dylib_info(f.Write(MachO(false, false, 1, longName.c_str())), &big[0], nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(std::strlen(big.c_str()), 259u);
    EXPECT_EQ(big[260], '\x01');
}

TEST(MachO, EveryTruncationAndDamageIsSafe)
{
    const Bytes good = Fat(MachO(true, false, 0x00010203), MachO(false, true, 0x00040506));
    TempFile f;
    // Every cut inside the headers and the first slice's commands, then a sample.
    for (size_t n = 0; n < good.size(); n += (n < 64 || (n >= 4096 && n < 4400)) ? 1 : 61) {
        Bytes cut(good.begin(), good.begin() + n);
        read_dylib_info(f.Write(cut), nullptr, nullptr, nullptr, nullptr);
    }
    // A fixed seed makes the 300 damaged copies, each with 4 overwritten bytes, the same on every
    // run.
    uint32_t seed = 12345;
    for (int i = 0; i < 300; ++i) {
        Bytes d = good;
        for (int k = 0; k < 4; ++k) {
            seed = seed * 1103515245u + 12345u;
            size_t at = (seed >> 8) % d.size();
            d[at] = static_cast<uint8_t>(seed >> 24);
        }
        char name[260];
        read_dylib_info(f.Write(d), name, nullptr, nullptr, nullptr);
    }
}

TEST(MachO, InMemoryHelpers)
{
    const Bytes b = MachO(true, false, 0x00010203);
    const void *commands = nullptr;
    int count = 0;
    // The commands follow the 32-byte header, and the count is read from it.
    ASSERT_EQ(get_load_commands(b.data(), 0, &commands, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(commands, b.data() + 32);
    const uint8_t *id = static_cast<const uint8_t *>(get_dylib_info(commands, count));
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id, b.data() + 32 + 72);
    // With a count of 1 only the segment command is searched, so no identity command is found.
    EXPECT_EQ(get_dylib_info(commands, 1), nullptr);
    const Bytes junk(64, 0);
    EXPECT_EQ(get_load_commands(junk.data(), 0, &commands, &count), -1);
    EXPECT_EQ(get_load_commands(nullptr, 0, &commands, &count), -1);
    size_t size = 0;
    TempFile f;
    void *map = file_mmap(f.Write(b), &size);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(size, b.size());
    static_cast<uint8_t *>(map)[0] = 0;  // private and writable
    munmap(map, size);
    EXPECT_EQ(file_mmap("/nonexistent", &size), nullptr);
}

TEST(Elf, NoteWinsOverSoname)
{
    for (bool wide : {false, true})
        for (bool be : {false, true}) {
            // Without a note, the soname's numbers become one byte each (2.5.7 gives 0x00020507);
            // when the note is present its value is used instead.
            EXPECT_EQ(VersionOf(Elf(wide, be, "libZTFake.so.2.5.7", false)), 0x00020507u) << wide << be;
            EXPECT_EQ(VersionOf(Elf(wide, be, "libZTFake.so.2.5.7", true, 0x00030102)), 0x00030102u) << wide << be;
        }
    // Missing numbers count as 0. No number, or a part that is not a number, gives no version.
    EXPECT_EQ(VersionOf(Elf(true, false, "libZTFake.so.4", false)), 0x00040000u);
    EXPECT_EQ(VersionOf(Elf(true, false, "libZTFake.so", false)), 0u);
    EXPECT_EQ(VersionOf(Elf(true, false, "libZTFake.so.x1", false)), 0u);
    // A fourth number is a build of its own; the first three are the version.
    EXPECT_EQ(VersionOf(Elf(true, false, "libZTFake.so.1.2.3.4", false)), 0x00010203u);
}

TEST(Elf, EveryTruncationAndDamageIsSafe)
{
    const Bytes good = Elf(true, false, "libZTFake.so.2.5.7", true, 0x00030102);
    // Every length short of the whole file is tried; the reader must stay within n bytes.
    for (size_t n = 0; n < good.size(); ++n) {
        uint32_t v;
        ztq::ElfLibraryVersion(good.data(), n, &v);
    }
    uint32_t seed = 777;
    for (int i = 0; i < 2000; ++i) {
        Bytes d = good;
        for (int k = 0; k < 3; ++k) {
            seed = seed * 1103515245u + 12345u;
            d[(seed >> 8) % d.size()] = static_cast<uint8_t>(seed >> 24);
        }
        uint32_t v;
        ztq::ElfLibraryVersion(d.data(), d.size(), &v);
    }
}

TEST(Elf, TheProductLibraryCarriesItsVersion)
{
    uint32_t v = 0;
    ASSERT_TRUE(ztq::ReadLibraryVersion(ZT_API_LIBRARY, &v));
    // Compares the library version, shifted left by 8, with the top three bytes of the bundle
    // version.
    EXPECT_EQ(v << 8, GetBundleVersion() & 0xFFFFFF00u);
}

TEST(LibraryVersion, ModelBitsAndBundle)
{
    EXPECT_EQ(GetDylibVersion(32), 0u);
    EXPECT_EQ(GetDylibVersion(0), 0u);
    EXPECT_EQ(GetDylibVersion(3), 0u);
    // Each dotted number takes one byte, with the build number in the low byte: "2.10" and "7"
    // give 02 0A 00 07. A number above 255 keeps its low byte, so 300 becomes 0x2C.
    EXPECT_EQ(ztq::VersionWordOf("2.10", "7"), 0x020A0007u);
    EXPECT_EQ(ztq::VersionWordOf("1.2.3", "4"), 0x01020304u);
    EXPECT_EQ(ztq::VersionWordOf("3", nullptr), 0x03000000u);
    EXPECT_EQ(ztq::VersionWordOf("", ""), 0u);
    EXPECT_EQ(ztq::VersionWordOf("300.1", "0"), 0x2C010000u);

    uint32_t words[3] = {0xFFFFFFFFu, 5, 0xFFFFFFFFu};
    // With 1024, words 0 and 2 receive the bundle version and word 1 is kept. With 32, only word 1
    // is written, with 0.
    GetAppVersion(words, 1024);
    EXPECT_EQ(words[0], GetBundleVersion());
    EXPECT_EQ(words[1], 5u);
    EXPECT_EQ(words[2], GetBundleVersion());
    uint32_t lib[3] = {7, 0xFFFFFFFFu, 8};
    GetAppVersion(lib, 32);
    EXPECT_EQ(lib[0], 7u);
    EXPECT_EQ(lib[1], 0u);
    EXPECT_EQ(lib[2], 8u);
}
