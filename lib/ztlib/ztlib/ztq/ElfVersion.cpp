// The version of an ELF model library, read without loading it. The product
// marks its libraries with a note (owner "Vantrel", type 1, a 32-bit current
// version of 16.8.8 bits in the file's byte order, as a Mach-O identity
// carries it); a library without the note gives the numeric suffix of its
// SONAME, "libX.so.1.2.3" being 1.2.3.
#include <cstring>

#include "ByteReader.h"
#include "ZTQVersion.h"

namespace ztq {
namespace {

// Section types and dynamic tags of the ELF format: SHT_DYNAMIC 6, SHT_NOTE 7, DT_NULL 0 and
// DT_SONAME 14.
constexpr uint32_t kSectionDynamic = 6;
constexpr uint32_t kSectionNote = 7;
constexpr uint64_t kDynamicNull = 0;
constexpr uint64_t kDynamicSoname = 14;
constexpr char kNoteOwner[] = "Vantrel";
constexpr uint32_t kNoteVersion = 1;

// Holds only the section-header fields the search needs, widened to 64 bits for both file classes.
struct Section {
    uint32_t type;
    uint64_t offset;
    uint64_t size;
    uint32_t link;
};

struct Elf {
    ByteReader r;
    bool wide; // 64-bit
    uint64_t shoff;
    uint64_t shentsize;
    uint64_t shnum;

    // Reads header `index` from the table at shoff. It fails on an index at or past shnum and on a
    // section whose bytes are not all inside the file, so callers may read anywhere within
    // offset..offset+size.
    bool SectionAt(uint64_t index, Section *s) const
    {
        if (index >= shnum)
            return false;
        uint64_t at = shoff + index * shentsize;
        uint64_t type, offset, size, link;
        // Field places differ by class: 64-bit headers keep sh_offset and sh_size as 8-byte words
        // at 0x18 and 0x20, and 32-bit headers keep them as 4-byte words at 0x10 and 0x14.
        bool ok = wide ? r.Read(at + 4, 4, &type) && r.Read(at + 0x18, 8, &offset) && r.Read(at + 0x20, 8, &size) &&
                             r.Read(at + 0x28, 4, &link)
                       : r.Read(at + 4, 4, &type) && r.Read(at + 0x10, 4, &offset) && r.Read(at + 0x14, 4, &size) &&
                             r.Read(at + 0x18, 4, &link);
        if (!ok || !r.Has(offset, size))
            return false;
        *s = Section{static_cast<uint32_t>(type), offset, size, static_cast<uint32_t>(link)};
        return true;
    }
};

// Checks the magic, the class (1 = 32-bit, 2 = 64-bit) and the data encoding (2 = big-endian),
// then reads the section table's offset, entry size and count.
bool OpenElf(const uint8_t *image, size_t size, Elf *e)
{
    if (size < 0x34 || std::memcmp(image,
                                   "\x7f"
                                   "ELF",
                                   4) != 0)
        return false;
    const uint8_t cls = image[4], data = image[5];
    if ((cls != 1 && cls != 2) || (data != 1 && data != 2))
        return false;
    e->r = ByteReader{image, size, data == 2};
    e->wide = cls == 2;
    uint64_t entsize, num;
    bool ok = e->wide ? e->r.Read(0x28, 8, &e->shoff) && e->r.Read(0x3A, 2, &entsize) && e->r.Read(0x3C, 2, &num)
                      : e->r.Read(0x20, 4, &e->shoff) && e->r.Read(0x2E, 2, &entsize) && e->r.Read(0x30, 2, &num);
    // An entry size below the standard header size would let SectionAt read fields that belong to
    // the next entry.
    if (!ok || e->shoff == 0 || entsize < (e->wide ? 0x40u : 0x28u))
        return false;
    e->shentsize = entsize;
    e->shnum = 1;
    if (num == 0) {
        // Many sections: the count is kept in the first section's size.
        uint64_t big;
        if (!e->r.Read(e->shoff + (e->wide ? 0x20 : 0x14), e->wide ? 8 : 4, &big))
            return false;
        num = big;
    }
    // No more headers than the file holds.
    if (!e->r.Has(e->shoff, 0) || num > (size - e->shoff) / entsize)
        return false;
    e->shnum = num;
    return true;
}

uint64_t Align4(uint64_t n)
{
    return (n + 3) & ~uint64_t(3);
}

// Walks one section's note entries. Each entry has a name size, a descriptor size and a type, then
// the name and the descriptor, each padded to 4 bytes. It returns the first entry whose owner
// name, type and 4-byte descriptor match.
bool NoteVersion(const Elf &e, const Section &s, uint32_t *version)
{
    uint64_t at = s.offset;
    const uint64_t end = s.offset + s.size;
    while (end - at >= 12) {
        uint32_t namesz = 0, descsz = 0, type = 0;
        if (!e.r.Read32(at, &namesz) || !e.r.Read32(at + 4, &descsz) || !e.r.Read32(at + 8, &type))
            return false;
        const uint64_t name = at + 12;
        const uint64_t desc = name + Align4(namesz);
        // Example: namesz 8 and descsz 4 at offset 0 put the name at 12, the descriptor at 20 and
        // the next entry at 24.
        const uint64_t next = desc + Align4(descsz);
        if (next > end)
            return false;
        // sizeof kNoteOwner counts the terminating NUL, so namesz must be 8 and the stored name
        // must end in NUL.
        if (type == kNoteVersion && namesz == sizeof kNoteOwner && descsz == 4 &&
            std::memcmp(e.r.data + name, kNoteOwner, sizeof kNoteOwner) == 0) {
            return e.r.Read32(desc, version);
        }
        at = next;
    }
    return false;
}

// "libX.so.1.2.3" -> 1.2.3 as 16.8.8 bits; false without a numeric suffix.
bool SonameVersion(const char *name, size_t len, uint32_t *version)
{
    const char *end = name + len;
    const char *p = nullptr;
    // The last ".so." wins, so "libX.so.1.so.2" yields 2.0.0.
    for (const char *q = name; q + 4 <= end; ++q)
        if (std::memcmp(q, ".so.", 4) == 0)
            p = q + 4;
    if (!p || p == end)
        return false;
    uint32_t parts[3] = {0, 0, 0};
    int n = 0;
    while (n < 3) {
        if (p == end || *p < '0' || *p > '9')
            return false;
        uint32_t v = 0;
        while (p < end && *p >= '0' && *p <= '9') {
            v = v * 10 + uint32_t(*p - '0');
            // Parts saturate at 0xFFFF while parsing. The packing then keeps 16 bits of the major
            // and 8 bits each of minor and patch, so "libX.so.1.300.2" gives minor 44 and
            // "libX.so.7" gives 7.0.0.
            if (v > 0xFFFF)
                v = 0xFFFF;
            ++p;
        }
        parts[n++] = v;
        if (p == end)
            break;
        if (*p != '.')
            return false;
        ++p;
    }
    *version = (parts[0] & 0xFFFF) << 16 | (parts[1] & 0xFF) << 8 | (parts[2] & 0xFF);
    return true;
}

// Follows the dynamic section's link to its string table, then scans tag/value pairs up to
// DT_NULL. The DT_SONAME value is an offset into that table.
bool DynamicSoname(const Elf &e, const Section &dyn, uint32_t *version)
{
    Section strtab;
    if (!e.SectionAt(dyn.link, &strtab))
        return false;
    const uint64_t entry = e.wide ? 16 : 8;
    const unsigned word = e.wide ? 8 : 4;
    for (uint64_t at = dyn.offset; dyn.offset + dyn.size - at >= entry; at += entry) {
        uint64_t tag = 0, value = 0;
        if (!e.r.Read(at, word, &tag) || !e.r.Read(at + word, word, &value))
            return false;
        if (tag == kDynamicNull)
            return false;
        if (tag == kDynamicSoname) {
            if (value >= strtab.size)
                return false;
            const char *s = reinterpret_cast<const char *>(e.r.data + strtab.offset + value);
            size_t max = static_cast<size_t>(strtab.size - value);
            size_t len = strnlen(s, max);
            if (len == max)
                return false; // not terminated inside its table
            return SonameVersion(s, len, version);
        }
    }
    return false;
}

} // namespace

// Two passes: a matching note in any note section wins over the SONAME, which is tried only when
// no note matched.
bool ElfLibraryVersion(const uint8_t *image, size_t size, uint32_t *currentVersion)
{
    Elf e;
    if (!image || !OpenElf(image, size, &e))
        return false;
    Section s;
    for (uint64_t i = 0; i < e.shnum; ++i)
        if (e.SectionAt(i, &s) && s.type == kSectionNote && NoteVersion(e, s, currentVersion))
            return true;
    for (uint64_t i = 0; i < e.shnum; ++i)
        if (e.SectionAt(i, &s) && s.type == kSectionDynamic && DynamicSoname(e, s, currentVersion))
            return true;
    return false;
}

} // namespace ztq
