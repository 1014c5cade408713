// Windows and OS/2 bitmaps: 1 to 32 bits per pixel, palettes, bit-field
// masks (alpha included) and RLE4/RLE8, bottom-up or top-down. Every offset
// and count from the file is checked against the bytes read.
#include <algorithm>
#include <cstring>
#include <new>

#include "OtherImages.h"

namespace ztt {

namespace {

// Reads a little-endian 16-bit field, widened to 32 bits so that U32 can shift it: bytes 0x34 0x12
// give 0x1234.
uint32_t U16(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
// Joins two 16-bit halves, low half first: bytes 78 56 34 12 give 0x12345678.
uint32_t U32(const uint8_t *p)
{
    return U16(p) | U16(p + 2) << 16;
}

// Values of the info header's compression field; kAlphaBitFields adds a fourth, alpha, mask to the
// three colour masks.
enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// One colour sample of a bit-field mask, scaled to 8 bits.
struct Field {
    uint32_t mask = 0;
    int shift = 0;
    uint64_t max = 0;
    // The shift counts the mask's zero bits below its lowest set bit, and max is the mask shifted
    // down by them. For mask 0x03E0, shift is 5 and max is 31, so a sample of 31 scales to
    // 31*255/31 = 255.
    explicit Field(uint32_t m = 0) : mask(m)
    {
        if (!m)
            return;
        while (!(m & 1))
            m >>= 1, ++shift;
        max = m; // a mask with holes still scales by its top
    }
    // A zero mask yields `none`, so a missing alpha mask reads as opaque 255 and a missing colour
    // mask reads as 0.
    uint8_t Get(uint32_t v, uint8_t none) const { return mask ? uint8_t(((v & mask) >> shift) * 255 / max) : none; }
};

// Holds the parsed header over the file bytes. `data` points into the vector that readBmpStream
// owns, so a Bmp must not outlive that vector. Only the first `colours` palette entries were
// filled from the file.
struct Bmp {
    const uint8_t *data = nullptr;
    size_t size = 0;
    int64_t width = 0, height = 0;
    bool topDown = false;
    uint32_t bpp = 0, compression = kRgb;
    Field red, green, blue, alpha;
    uint8_t palette[256][4] = {}; // B, G, R, A
    size_t colours = 0;
    uint64_t pixelOffset = 0;
};

// Appends the rest of the stream in 64 KiB blocks. The size is checked before each append, so
// `out` never grows past `limit`. A short block means the end of the stream or a read error, and
// ferror tells which.
bool ReadAll(FILE *f, uint64_t limit, std::vector<uint8_t> *out)
{
    uint8_t block[65536];
    for (;;) {
        const size_t n = std::fread(block, 1, sizeof block, f);
        if (out->size() + n > limit)
            return false;
        out->insert(out->end(), block, block + n);
        if (n < sizeof block)
            return !std::ferror(f);
    }
}

// Coordinates outside the picture are dropped silently, which is what clips RLE runs, jumps and
// literals. Output row 0 is the file's first row for a bottom-up file; for a top-down file of
// height 3, file row 0 lands in row 2.
void Put(ImageData *im, const Bmp &b, int64_t fileRow, int64_t x, const uint8_t bgra[4])
{
    if (x < 0 || x >= b.width || fileRow < 0 || fileRow >= b.height)
        return;
    // Rows bottom-up as in the file, unless the file stores them top-down.
    const int64_t row = b.topDown ? b.height - 1 - fileRow : fileRow;
    std::memcpy(im->pixels.data() + size_t(row * b.width + x) * 4, bgra, 4);
}

// An index past the entries read gives opaque black: in a 4-bit file with 10 entries, index 12
// draws black.
void PaletteColour(const Bmp &b, uint32_t index, uint8_t out[4])
{
    static const uint8_t kBlack[4] = {0, 0, 0, 255};
    std::memcpy(out, index < b.colours ? b.palette[index] : kBlack, 4);
}

bool DecodeRows(const Bmp &b, ImageData *im)
{
    // Each row is padded to a multiple of 4 bytes: width 5 at 24 bits is 120 bits, (120+31)/32*4 =
    // 16 bytes. All rows must lie inside the file, and the subtraction keeps the offset and the
    // data size from being added together.
    const uint64_t stride = (uint64_t(b.width) * b.bpp + 31) / 32 * 4;
    if (b.pixelOffset > b.size || stride * uint64_t(b.height) > b.size - b.pixelOffset)
        return false;
    bool anyAlpha = false;
    for (int64_t r = 0; r < b.height; ++r) {
        const uint8_t *row = b.data + b.pixelOffset + uint64_t(r) * stride;
        for (int64_t x = 0; x < b.width; ++x) {
            uint8_t p[4] = {0, 0, 0, 255};
            if (b.bpp <= 8) {
                const uint64_t bit = uint64_t(x) * b.bpp;
                // Pixels are packed from the high bits down. At 4 bits, x = 3 is bit 12: byte 1,
                // shift 8-4-4 = 0, so it takes the low nibble. At 1 bit, x = 0 shifts by 7.
                const uint32_t index = (row[bit / 8] >> (8 - b.bpp - bit % 8)) & ((1u << b.bpp) - 1);
                PaletteColour(b, index, p);
            } else if (b.bpp == 24) {
                // 24-bit pixels are stored as B, G, R, which is already p's order, and alpha stays
                // 255.
                std::memcpy(p, row + x * 3, 3);
            } else {
                // 16- and 32-bit pixels go through the masks. anyAlpha records whether any pixel's
                // alpha was non-zero, for the opaque fallback below.
                const uint32_t v = b.bpp == 16 ? U16(row + x * 2) : U32(row + x * 4);
                p[0] = b.blue.Get(v, 0);
                p[1] = b.green.Get(v, 0);
                p[2] = b.red.Get(v, 0);
                p[3] = b.alpha.Get(v, 255);
                anyAlpha |= p[3] != 0;
            }
            Put(im, b, r, x, p);
        }
    }
    // Many writers leave an alpha mask over bytes they never fill: such a
    // picture is opaque, not invisible.
    if (b.alpha.mask && !anyAlpha)
        for (size_t i = 3; i < im->pixels.size(); i += 4)
            im->pixels[i] = 255;
    return true;
}

// Run-length data: runs, escapes for line end, picture end, a jump and
// literal pixels. Pixels never drawn stay transparent.
bool DecodeRle(const Bmp &b, ImageData *im)
{
    // Reads two-byte pairs and checks each escape's extra bytes against the end of the file, so p
    // never passes `end`.
    if (b.pixelOffset > b.size)
        return false;
    const bool four = b.compression == kRle4;
    const uint8_t *p = b.data + b.pixelOffset, *end = b.data + b.size;
    int64_t x = 0, y = 0;
    uint8_t colour[4];
    while (end - p >= 2) {
        const uint32_t count = p[0], value = p[1];
        p += 2;
        if (count) {
            // An encoded run repeats one index. RLE4 alternates the high and low nibbles, so count
            // 5 with value 0x12 draws 1,2,1,2,1. The run stops at the row's edge and does not wrap
            // to the next row.
            for (uint32_t i = 0; i < count && x < b.width; ++i, ++x) {
                PaletteColour(b, four ? (i % 2 ? value & 15 : value >> 4) : value, colour);
                Put(im, b, y, x, colour);
            }
            continue;
        }
        // Escape 0 ends the line. Stepping past the last row counts as the end of the picture.
        if (value == 0) {
            x = 0;
            if (++y >= b.height)
                return true;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            // The jump's two bytes are unsigned, so it only moves right and to later rows. Landing
            // past the last row ends the picture.
            if (end - p < 2)
                return false;
            x += p[0];
            y += p[1];
            p += 2;
            if (y >= b.height)
                return true;
        } else {
            // Literal mode packs two pixels per byte for RLE4 and pads the block to an even
            // length. RLE4 with 5 pixels is 3 bytes, padded to 4; RLE8 with 3 pixels is 3 bytes,
            // padded to 4.
            const size_t bytes = four ? (value + 1) / 2 : value;
            const size_t padded = (bytes + 1) & ~size_t(1);
            if (size_t(end - p) < padded)
                return false;
            // Literals do not stop at the width; Put discards the overflow.
            for (uint32_t i = 0; i < value; ++i, ++x) {
                const uint32_t index = four ? (i % 2 ? p[i / 2] & 15 : p[i / 2] >> 4) : p[i];
                PaletteColour(b, index, colour);
                Put(im, b, y, x, colour);
            }
            p += padded;
        }
    }
    return false; // the data ended without the picture's end
}

} // namespace

// Reads the whole file into memory under a size cap, parses the header, and decodes into BGRA.
// Every failure returns through Fail, with `image` reset once pixel decoding has begun.
bool readBmpStream(FILE *f, ImageData *image, uint64_t maxPixels, ImageError *err)
{
    uint8_t head[2] = {};
    // The two signature bytes stay at the front of the vector, so offsets in the file index it
    // directly.
    if (std::fread(head, 1, 2, f) != 2 || head[0] != 'B' || head[1] != 'M')
        return Fail(err, ImageStatus::NotImage);
    std::vector<uint8_t> file(head, head + 2);
    try {
        // No file of a picture within the limit is larger than this.
        if (!ReadAll(f, maxPixels * 4 + (uint64_t(1) << 20), &file))
            return Fail(err, ImageStatus::TooLarge);
    } catch (const std::bad_alloc &) {
        return Fail(err, ImageStatus::NoMemory);
    }
    Bmp b;
    b.data = file.data();
    b.size = file.size();
    // The file header is 14 bytes, and 12 bytes is the smallest info header.
    if (b.size < 14 + 12)
        return Fail(err, ImageStatus::Damaged, "header cut short");
    b.pixelOffset = U32(b.data + 10);
    const uint32_t infoSize = U32(b.data + 14);
    const uint8_t *info = b.data + 14;
    // The info header must lie inside the file. Later reads at fixed offsets rely on this check
    // against infoSize.
    if (infoSize < 12 || uint64_t(infoSize) > b.size - 14)
        return Fail(err, ImageStatus::Damaged, "header cut short");
    // A header under 16 bytes is the core layout: 16-bit width and height, bits per pixel at
    // offset 10, and no compression field, so the file is read as uncompressed.
    const bool core = infoSize < 16;
    if (core) {
        b.width = U16(info + 4);
        b.height = U16(info + 6);
        b.bpp = U16(info + 10);
    } else {
        // The cast keeps the sign, so a stored 0xFFFFFF00 becomes a height of -256, which means a
        // top-down file.
        b.width = int32_t(U32(info + 4));
        b.height = int32_t(U32(info + 8));
        b.bpp = U16(info + 14);
        b.compression = infoSize >= 20 ? U32(info + 16) : kRgb;
    }
    if (b.height < 0) {
        b.topDown = true;
        b.height = -b.height;
    }
    if (b.width <= 0 || b.height <= 0)
        return Fail(err, ImageStatus::Damaged, "no pixels");
    if (!SizeFits(uint64_t(b.width), uint64_t(b.height), maxPixels))
        return Fail(err, ImageStatus::TooLarge);
    // OS/2's larger header uses compression 3 and 4 for Huffman and RLE24.
    const bool os2 = infoSize == 64 || (infoSize > 16 && infoSize < 40);
    const uint32_t c = b.compression;
    // Palette depths and 24 bits are accepted only uncompressed, 16 and 32 bits uncompressed or
    // with masks (masks not for OS/2 headers), and RLE8 and RLE4 only at 8 and 4 bits. So 2-bit
    // RLE, for example, is rejected.
    const bool supported =
        ((b.bpp == 1 || b.bpp == 2 || b.bpp == 4 || b.bpp == 8 || b.bpp == 24) && c == kRgb) ||
        ((b.bpp == 16 || b.bpp == 32) && (c == kRgb || (!os2 && (c == kBitFields || c == kAlphaBitFields)))) ||
        (b.bpp == 8 && c == kRle8) || (b.bpp == 4 && c == kRle4);
    if (!supported)
        return Fail(err, ImageStatus::Unsupported, "bitmap format");
    // Run-length data stored top-down is rejected as damaged.
    if ((c == kRle8 || c == kRle4) && b.topDown)
        return Fail(err, ImageStatus::Damaged, "top-down run-length data");

    if (c == kBitFields || c == kAlphaBitFields) {
        // Masks inside the larger headers, or just after a 40-byte one.
        const uint64_t masks = infoSize >= 52 ? 14 + 40 : 14 + uint64_t(infoSize);
        // Headers of 56 bytes or more, or compression 6, carry an alpha mask. A 40-byte header
        // with three masks needs the file to reach 54+12 = 66 bytes.
        const uint64_t count = infoSize >= 56 || c == kAlphaBitFields ? 4 : 3;
        if (masks + count * 4 > b.size)
            return Fail(err, ImageStatus::Damaged, "masks cut short");
        b.red = Field(U32(b.data + masks));
        b.green = Field(U32(b.data + masks + 4));
        b.blue = Field(U32(b.data + masks + 8));
        if (count == 4)
            b.alpha = Field(U32(b.data + masks + 12));
    } else if (b.bpp == 16) {
        // Without masks, 16 bits is read as 5-5-5, and 32 bits as 8-8-8 with the top byte ignored,
        // so pixels stay opaque.
        b.red = Field(0x7C00), b.green = Field(0x03E0), b.blue = Field(0x001F);
    } else if (b.bpp == 32) {
        b.red = Field(0xFF0000), b.green = Field(0xFF00), b.blue = Field(0xFF);
    } else if (b.bpp <= 8) {
        // The palette follows the info header: 3-byte entries for core headers, 4-byte entries
        // otherwise. A used count of zero, or one at or above 2^bpp, means the full 2^bpp entries.
        // The count is then clamped to the entries actually in the file, and every entry is made
        // opaque.
        const uint64_t at = 14 + uint64_t(infoSize);
        const uint64_t entry = core ? 3 : 4;
        const uint32_t used = core || infoSize < 36 ? 0 : U32(info + 32);
        uint64_t n = used && used < (1u << b.bpp) ? used : (1u << b.bpp);
        n = std::min<uint64_t>(n, (b.size - at) / entry);
        for (uint64_t i = 0; i < n; ++i) {
            std::memcpy(b.palette[i], b.data + at + i * entry, 3);
            b.palette[i][3] = 255;
        }
        b.colours = size_t(n);
    }
    if (!core && infoSize >= 32) {
        const uint32_t xppm = U32(info + 24), yppm = U32(info + 28);
        // Converts pixels per metre to per inch, rounded: 2835 gives 72. A zero value, or one too
        // large for a signed 32-bit field, leaves the density unset.
        if (xppm && yppm && xppm <= 0x7FFFFFFF && yppm <= 0x7FFFFFFF) {
            image->densityUnit = 1;
            image->xDensity = int32_t(xppm * 0.0254 + 0.5);
            image->yDensity = int32_t(yppm * 0.0254 + 0.5);
        }
    }
    try {
        const bool rle = c == kRle8 || c == kRle4;
        // The buffer starts at all zeros, so pixels an RLE picture never draws stay transparent.
        image->pixels.assign(size_t(b.width * b.height) * 4, 0);
        // On damage the whole image is reset, density included, so the caller never sees a partial
        // picture.
        if (!(rle ? DecodeRle(b, image) : DecodeRows(b, image))) {
            *image = ImageData();
            return Fail(err, ImageStatus::Damaged, "pixel data cut short");
        }
    } catch (const std::bad_alloc &) {
        *image = ImageData();
        return Fail(err, ImageStatus::NoMemory);
    }
    // The dimensions are set only after a successful decode.
    image->width = int32_t(b.width);
    image->height = int32_t(b.height);
    image->channels = 4;
    image->bitDepth = 8;
    return true;
}

} // namespace ztt
