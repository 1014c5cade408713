/*
 * Builds small synthetic RGBA test pictures and encodes them in memory as PNG, JPEG, GIF and BMP
 * byte streams, each shaped by a spec struct. libpng, libjpeg and giflib do most of the encoding,
 * while BMP files and raw PNG chunks are assembled by hand. A Picture holds row-major RGBA, four
 * bytes per pixel. Colours and IndexOf are shared by the PNG palette, GIF and BMP writers, so
 * palette indices always follow the order in which colours first appear. DecodePng reads any PNG
 * back to RGBA, and ReadFile and WriteFile move the bytes to and from disk.
 */
#include "ZtImageFiles.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <gif_lib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

namespace ztimagefiles {

namespace {

// Appends v most significant byte first, the byte order PNG uses for chunk lengths and CRCs.
void Put32BE(Bytes &b, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(uint8_t(v >> s));
}
// Keeps only the low 16 bits, low byte first, so a negative height cast to uint32_t still lands in
// the core BMP header in two's complement.
void Put16LE(Bytes &b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32LE(Bytes &b, uint32_t v)
{
    Put16LE(b, v & 0xFFFF);
    Put16LE(b, v >> 16);
}

// Every byte starts at 255, so each pixel begins opaque white and callers only overwrite what
// differs.
Picture Blank(int width, int height)
{
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba.assign(size_t(width) * height * 4, 255);
    return p;
}

// Pixel (x, y) sits at byte (y * width + x) * 4; x and y must lie inside the picture.
void Set(Picture &p, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    uint8_t *d = p.rgba.data() + (size_t(y) * p.width + x) * 4;
    d[0] = r, d[1] = g, d[2] = b, d[3] = a;
}

// Distinct colours of a picture in order of first appearance.
std::vector<uint32_t> Colours(const Picture &p, bool withAlpha)
{
    std::vector<uint32_t> list;
    std::map<uint32_t, size_t> seen;
    // Packs each pixel as R<<24 | G<<16 | B<<8 | A; without alpha the low byte is forced to 255,
    // so pixels that differ only in alpha share one entry.
    for (size_t i = 0; i < p.rgba.size(); i += 4) {
        uint32_t c =
            uint32_t(p.rgba[i]) << 24 | p.rgba[i + 1] << 16 | p.rgba[i + 2] << 8 | (withAlpha ? p.rgba[i + 3] : 255);
        // emplace fails for a colour already seen, so each colour is listed once, at the index it
        // first took.
        if (seen.emplace(c, list.size()).second)
            list.push_back(c);
    }
    return list;
}

size_t IndexOf(const std::vector<uint32_t> &list, const uint8_t *px, bool withAlpha)
{
    // Packs exactly as Colours does so the two agree; the linear search returns list.size() when
    // the colour is absent.
    const uint32_t c = uint32_t(px[0]) << 24 | px[1] << 16 | px[2] << 8 | (withAlpha ? px[3] : 255);
    return size_t(std::find(list.begin(), list.end(), c) - list.begin());
}

} // namespace

Picture GreyPicture(int width, int height, int depth)
{
    // Depth 1 cycles two levels and depth 2 four; any other depth cycles five, taken from k4 for
    // depth 4 and from k8 otherwise, where 254 sits next to 255.
    static const uint8_t k1[] = {0, 255}, k2[] = {0, 85, 170, 255}, k4[] = {0, 85, 170, 255, 51},
                         k8[] = {0, 85, 170, 254, 255};
    const uint8_t *levels = depth == 1 ? k1 : depth == 2 ? k2 : depth == 4 ? k4 : k8;
    const int n = depth == 1 ? 2 : depth == 2 ? 4 : 5;
    Picture p = Blank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The index steps by 1 along a row and by 3 down a column; with depth 2, pixel (1, 1)
            // takes (1 + 3) % 4 = 0, black.
            const uint8_t v = levels[(x + 3 * y) % n];
            Set(p, x, y, v, v, v, 255);
        }
    return p;
}

Picture ColourPicture(int width, int height, bool alpha, bool greyAlpha)
{
    static const uint8_t kColours[8][3] = {{255, 255, 255}, {254, 255, 255}, {255, 255, 254}, {255, 0, 0},
                                           {0, 255, 0},     {0, 0, 255},     {0, 0, 0},       {10, 20, 30}};
    static const uint8_t kGreys[5] = {255, 254, 0, 85, 170};
    static const uint8_t kAlphas[5] = {255, 128, 0, 37, 255};
    Picture p = Blank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Alpha cycles with x + y over five values, colour with x + 3y over eight; pixel (2,
            // 1) gets colour 5, pure blue, and alpha index 3, which is 37.
            const uint8_t a = alpha ? kAlphas[(x + y) % 5] : 255;
            if (greyAlpha) {
                const uint8_t v = kGreys[(x + 3 * y) % 5];
                Set(p, x, y, v, v, v, a);
            } else {
                const uint8_t *c = kColours[(x + 3 * y) % 8];
                Set(p, x, y, c[0], c[1], c[2], a);
            }
        }
    return p;
}

Picture QuarterPicture(int width, int height)
{
    Picture p = Blank(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Integer halves set the split, so for width 5 columns 0 and 1 are left; quadrants run
            // red, green, blue, white from top left.
            const bool right = x >= width / 2, bottom = y >= height / 2;
            if (!bottom)
                Set(p, x, y, right ? 0 : 255, right ? 255 : 0, 0, 255);
            else
                Set(p, x, y, right ? 255 : 0, right ? 255 : 0, 255, 255);
        }
    return p;
}

Bytes ChunkBytes(const PngChunk &c)
{
    Bytes b;
    Put32BE(b, uint32_t(c.data.size()));
    b.insert(b.end(), c.type.begin(), c.type.end());
    b.insert(b.end(), c.data.begin(), c.data.end());
    // The length counts only the data, and the CRC covers type and data but skips the four length
    // bytes; type should hold four characters.
    uLong crc = crc32(0, b.data() + 4, uInt(b.size() - 4));
    Put32BE(b, uint32_t(crc));
    return b;
}

Bytes PngFile(const std::vector<PngChunk> &chunks)
{
    // Chunks follow the signature in the given order and nothing is added, so the file is only as
    // complete as the list.
    Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (const PngChunk &c : chunks) {
        const Bytes one = ChunkBytes(c);
        b.insert(b.end(), one.begin(), one.end());
    }
    return b;
}

std::vector<PngChunk> Chunks(const Bytes &file)
{
    std::vector<PngChunk> list;
    // Skips the signature unchecked; each chunk wraps its data in 12 bytes of length, type and
    // CRC, and the CRC is not verified.
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint64_t n = uint64_t(file[at]) << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
        // A length running past the end stops the scan; with 33 bytes, a chunk at 8 of length 13
        // fits exactly and the loop ends at 33.
        if (n > file.size() - at - 12)
            break;
        list.push_back({std::string(file.begin() + at + 4, file.begin() + at + 8),
                        Bytes(file.begin() + at + 8, file.begin() + at + 8 + n)});
        at += 12 + n;
    }
    return list;
}

namespace {

void Append(png_structp png, png_bytep data, png_size_t n)
{
    // The io pointer is the Bytes passed to png_set_write_fn, so the stream grows in memory.
    auto *out = static_cast<Bytes *>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void Flush(png_structp) {}
void Throw(png_structp, png_const_charp message)
{
    // libpng's error handler must not return, so errors surface as C++ exceptions from WritePng.
    throw std::runtime_error(message);
}

} // namespace

Bytes WritePng(const PngSpec &spec, const Picture &pic)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Throw, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, Append, Flush);
    const int d = spec.depth, type = spec.colourType;
    png_set_IHDR(png, info, pic.width, pic.height, d, type, spec.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<uint32_t> palette;
    // Sixteen bits multiplies by 257, so 255 becomes 65535; lower depths keep the top bits, so at
    // depth 2, 170 becomes 170 >> 6 = 2.
    auto sample = [d](uint8_t v) { return d == 16 ? uint32_t(v) * 257 : uint32_t(v) >> (8 - d); };
    if (type == PNG_COLOR_TYPE_PALETTE) {
        // With transparency the keys include alpha, so one RGB with two alphas makes two entries,
        // and tRNS holds one alpha per entry.
        palette = Colours(pic, spec.transparency);
        std::vector<png_color> entries;
        std::vector<png_byte> alphas;
        for (uint32_t c : palette) {
            entries.push_back({png_byte(c >> 24), png_byte(c >> 16), png_byte(c >> 8)});
            alphas.push_back(png_byte(c));
        }
        png_set_PLTE(png, info, entries.data(), int(entries.size()));
        if (spec.transparency)
            png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    } else if (spec.transparency) {
        png_color_16 key = {};
        // A grey key takes key[0], the same as red.
        key.gray = png_uint_16(sample(spec.key[0]));
        key.red = png_uint_16(sample(spec.key[0]));
        key.green = png_uint_16(sample(spec.key[1]));
        key.blue = png_uint_16(sample(spec.key[2]));
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (spec.physUnit >= 0)
        png_set_pHYs(png, info, spec.physX, spec.physY, spec.physUnit);
    png_write_info(png, info);
    // Written after png_write_info, extra chunks follow IHDR and the chunks set above and come
    // before the image data.
    for (const PngChunk &c : spec.extra)
        png_write_chunk(png, reinterpret_cast<png_const_bytep>(c.type.c_str()), c.data.data(), c.data.size());
    // Rows hold one sample per byte; packing lets libpng squeeze them to the sub-byte depth.
    if (d < 8)
        png_set_packing(png);
    // Samples per pixel by colour type: 0 grey, 2 RGB, 3 index, 4 grey and alpha; any other type
    // counts 4.
    const int channels = type == 0 ? 1 : type == 2 ? 3 : type == 3 ? 1 : type == 4 ? 2 : 4;
    const size_t bytes = d == 16 ? 2 : 1;
    std::vector<Bytes> rows(size_t(pic.height), Bytes(size_t(pic.width) * channels * bytes));
    for (int y = 0; y < pic.height; ++y) {
        uint8_t *r = rows[size_t(y)].data();
        for (int x = 0; x < pic.width; ++x) {
            const uint8_t *px = pic.At(x, y);
            uint32_t s[4];
            int n = 0;
            if (type == 3) {
                // The lookup uses the same alpha rule that built the palette, so every pixel finds
                // its entry.
                s[n++] = uint32_t(IndexOf(palette, px, spec.transparency));
            } else {
                s[n++] = sample(px[0]);
                if (type == 2 || type == 6)
                    s[n++] = sample(px[1]), s[n++] = sample(px[2]);
                if (type == 4 || type == 6)
                    s[n++] = sample(px[3]);
            }
            for (int k = 0; k < n; ++k) {
                // Sixteen-bit samples go high byte first, as PNG stores them.
                if (bytes == 2)
                    *r++ = uint8_t(s[k] >> 8);
                *r++ = uint8_t(s[k]);
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (Bytes &r : rows)
        pointers.push_back(r.data());
    // Holding every row lets png_write_image produce the Adam7 passes itself when interlacing.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool DecodePng(const Bytes &file, Picture *pic)
{
    png_image image;
    // The simplified read API needs a zeroed, versioned struct before begin_read.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return false;
    // Requesting RGBA makes libpng convert any depth, palette or transparency to 8-bit RGBA,
    // matching Blank's four bytes per pixel; stride 0 means packed rows.
    image.format = PNG_FORMAT_RGBA;
    *pic = Blank(int(image.width), int(image.height));
    // If finishing fails, pic still holds the blank picture while false is returned.
    const bool ok = png_image_finish_read(&image, nullptr, pic->rgba.data(), 0, nullptr);
    png_image_free(&image);
    return ok;
}

Bytes WriteJpeg(const JpegSpec &spec, const Picture &pic)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows the buffer; size is final only after jpeg_finish_compress, and
    // the buffer is released with free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(pic.width);
    cinfo.image_height = JDIMENSION(pic.height);
    cinfo.input_components = spec.components;
    cinfo.in_color_space = spec.components == 1 ? JCS_GRAYSCALE : spec.components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    // TRUE forces baseline quantisation tables.
    jpeg_set_quality(&cinfo, spec.quality, TRUE);
    if (spec.progressive)
        jpeg_simple_progression(&cinfo);
    // Density is set after jpeg_set_defaults, which would reset it.
    cinfo.density_unit = UINT8(spec.densityUnit);
    cinfo.X_density = UINT16(spec.xDensity);
    cinfo.Y_density = UINT16(spec.yDensity);
    jpeg_start_compress(&cinfo, TRUE);
    // Markers must go between jpeg_start_compress and the first scanline; the Exif block is added
    // only for a nonzero orientation.
    if (spec.orientation) {
        const uint8_t o = uint8_t(spec.orientation);
        Bytes exif = {'E', 'x', 'i', 'f', 0, 0};
        // A minimal 26-byte TIFF: byte order, 42, first IFD at offset 8, one entry with tag
        // 0x0112, type 3 SHORT, count 1, the value in the field's first two bytes, then a zero
        // next-IFD offset.
        const Bytes be = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, o, 0, 0, 0, 0, 0, 0};
        const Bytes le = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, o, 0, 0, 0, 0, 0, 0, 0};
        const Bytes &tiff = spec.exifBigEndian ? be : le;
        exif.insert(exif.end(), tiff.begin(), tiff.end());
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif.data(), unsigned(exif.size()));
    }
    Bytes row(size_t(pic.width) * spec.components);
    // next_scanline counts rows already written, so it also serves as the source row.
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < pic.width; ++x) {
            const uint8_t *px = pic.At(x, int(cinfo.next_scanline));
            uint8_t *d = row.data() + size_t(x) * spec.components;
            if (spec.components == 1)
                d[0] = px[0];
            else if (spec.components == 3)
                d[0] = px[0], d[1] = px[1], d[2] = px[2];
            else
                d[0] = px[0], d[1] = px[1], d[2] = px[2], d[3] = 255; // inverted inks, no black
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

namespace {

int GifAppend(GifFileType *gif, const GifByteType *data, int n)
{
    auto *out = static_cast<Bytes *>(gif->UserData);
    out->insert(out->end(), data, data + n);
    // Returning n tells giflib that every byte was accepted.
    return n;
}

} // namespace

Bytes WriteGif(const GifSpec &spec, const Picture &pic)
{
    Bytes out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, GifAppend, &error);
    std::vector<uint32_t> colours = Colours(pic, false);
    // Pixels with alpha 0 use the index one past the last colour, so transparency needs a spare
    // slot in the map.
    int transparent = -1;
    for (size_t i = 0; i < pic.rgba.size(); i += 4)
        if (pic.rgba[i + 3] == 0)
            transparent = int(colours.size());
    // The map has 256 entries, of which at most the first 256 colours are filled.
    ColorMapObject *map = GifMakeMapObject(256, nullptr);
    for (size_t i = 0; i < colours.size() && i < 256; ++i)
        map->Colors[i] = {GifByteType(colours[i] >> 24), GifByteType(colours[i] >> 16), GifByteType(colours[i] >> 8)};
    // Selects GIF89, which the graphics control extension needs.
    EGifSetGifVersion(gif, true);
    // A zero screen size means the picture's own size; colour resolution is 8 and the background
    // index 0.
    EGifPutScreenDesc(gif, spec.screenWidth ? spec.screenWidth : pic.width,
                      spec.screenHeight ? spec.screenHeight : pic.height, 8, 0, map);
    if (transparent >= 0) {
        GraphicsControlBlock gcb = {};
        gcb.TransparentColor = transparent;
        GifByteType ext[4];
        const size_t n = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext);
    }
    EGifPutImageDesc(gif, spec.left, spec.top, pic.width, pic.height, spec.interlace, nullptr);
    std::vector<int> order;
    if (spec.interlace) {
        // Rows go in GIF interlace pass order, which EGifPutLine expects; height 5 gives 0, 4, 2,
        // 1, 3.
        static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < pic.height; y += kStep[pass])
                order.push_back(y);
    } else {
        for (int y = 0; y < pic.height; ++y)
            order.push_back(y);
    }
    std::vector<GifPixelType> line(size_t(pic.width));
    for (int y : order) {
        for (int x = 0; x < pic.width; ++x) {
            const uint8_t *px = pic.At(x, y);
            line[size_t(x)] = GifPixelType(px[3] == 0 ? transparent : int(IndexOf(colours, px, false)));
        }
        EGifPutLine(gif, line.data(), pic.width);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

Bytes WriteBmp(const BmpSpec &spec, const Picture &pic)
{
    // A 12-byte header is the core form, with 16-bit sizes and 3-byte palette entries; compression
    // 3 means bit-field masks.
    const bool core = spec.infoSize == 12;
    const bool fields = spec.compression == 3;
    std::vector<uint32_t> palette;
    if (spec.bpp <= 8)
        palette = Colours(pic, false);
    Bytes info;
    Put32LE(info, uint32_t(spec.infoSize));
    // A negative height marks top-down rows.
    const int32_t h = spec.topDown ? -pic.height : pic.height;
    if (core) {
        Put16LE(info, uint32_t(pic.width));
        Put16LE(info, uint32_t(h));
        Put16LE(info, 1);
        Put16LE(info, uint32_t(spec.bpp));
    } else {
        Put32LE(info, uint32_t(pic.width));
        Put32LE(info, uint32_t(h));
        Put16LE(info, 1);
        Put16LE(info, uint32_t(spec.bpp));
        Put32LE(info, uint32_t(spec.compression));
        Put32LE(info, 0);
        Put32LE(info, uint32_t(spec.pixelsPerMetre));
        Put32LE(info, uint32_t(spec.pixelsPerMetre));
        Put32LE(info, uint32_t(palette.size()));
        Put32LE(info, 0);
        // Headers of 108 bytes or more carry the four masks right after the first 40 bytes; resize
        // then zero-fills up to infoSize.
        for (int k = 0; k < 4 && spec.infoSize >= 108; ++k)
            Put32LE(info, spec.masks[k]);
        info.resize(size_t(spec.infoSize), 0);
        // A 40-byte header with bit fields puts three masks after the header, before any palette.
        if (fields && spec.infoSize == 40)
            for (int k = 0; k < 3; ++k)
                Put32LE(info, spec.masks[k]);
    }
    // Palette entries are stored blue, green, red, plus a zero byte except in the core form.
    for (uint32_t c : palette) {
        info.push_back(uint8_t(c >> 8));
        info.push_back(uint8_t(c >> 16));
        info.push_back(uint8_t(c >> 24));
        if (!core)
            info.push_back(0);
    }
    // Rows in file order: bottom-up unless top-down.
    Bytes data;
    for (int r = 0; r < pic.height; ++r) {
        const int y = spec.topDown ? r : pic.height - 1 - r;
        const size_t rowStart = data.size();
        // Compression 1 and 2 are 8- and 4-bit RLE, written only as count-index pairs with runs of
        // at most 255.
        if (spec.compression == 1 || spec.compression == 2) {
            // Runs of one index; the nibbles of an RLE4 run repeat it.
            for (int x = 0; x < pic.width;) {
                const size_t idx = IndexOf(palette, pic.At(x, y), false);
                int n = 1;
                while (x + n < pic.width && n < 255 && IndexOf(palette, pic.At(x + n, y), false) == idx)
                    ++n;
                data.push_back(uint8_t(n));
                data.push_back(uint8_t(spec.compression == 2 ? idx << 4 | idx : idx));
                x += n;
            }
            // Rows end with 0, 0 and the last with 0, 1; continue skips the four-byte padding that
            // RLE does not use.
            data.push_back(0);
            data.push_back(r == pic.height - 1 ? 1 : 0);
            continue;
        }
        uint32_t bits = 0;
        int nbits = 0;
        for (int x = 0; x < pic.width; ++x) {
            const uint8_t *px = pic.At(x, y);
            if (spec.bpp <= 8) {
                // Indices fill each byte from the high bits down and flush at 8 bits, after 8, 4
                // or 2 pixels at 1, 2 or 4 bits.
                bits = bits << spec.bpp | uint32_t(IndexOf(palette, px, false));
                nbits += spec.bpp;
                if (nbits == 8)
                    data.push_back(uint8_t(bits)), bits = 0, nbits = 0;
            } else if (spec.bpp == 24) {
                data.insert(data.end(), {px[2], px[1], px[0]});
            } else {
                static const uint32_t k555[4] = {0x7C00, 0x03E0, 0x001F, 0}, k888[4] = {0xFF0000, 0xFF00, 0xFF, 0};
                // Without bit fields, 16 bits means 5-5-5 and 32 bits means 8-8-8 with no alpha;
                // masks run in R, G, B, A order like px.
                const uint32_t *m = fields ? spec.masks : spec.bpp == 16 ? k555 : k888;
                uint32_t v = 0;
                for (int k = 0; k < 4; ++k) {
                    if (!m[k])
                        continue;
                    int shift = 0;
                    uint32_t max = m[k];
                    // The shift finds the mask's lowest set bit, and the rounding scales to its
                    // width: for 0x7C00, shift 10 and max 31 turn 200 into (6200 + 127) / 255 =
                    // 24.
                    while (!(max & 1))
                        max >>= 1, ++shift;
                    v |= uint32_t((px[k] * uint64_t(max) + 127) / 255) << shift;
                }
                if (spec.bpp == 16)
                    Put16LE(data, v);
                else
                    Put32LE(data, v);
            }
        }
        if (nbits)
            data.push_back(uint8_t(bits << (8 - nbits)));
        // Padding to four bytes counts from the row's own start.
        while ((data.size() - rowStart) % 4)
            data.push_back(0);
    }
    Bytes file = {'B', 'M'};
    Put32LE(file, uint32_t(14 + info.size() + data.size()));
    Put32LE(file, 0);
    // The pixel data starts after the 14-byte header, the info header, any masks and the palette.
    Put32LE(file, uint32_t(14 + info.size()));
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

bool WriteFile(const std::string &path, const Bytes &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    // Empty data skips fwrite and still succeeds; the file is always closed, and a failed close
    // also fails.
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

Bytes ReadFile(const std::string &path)
{
    Bytes b;
    FILE *f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened gives the same empty result as an empty file.
    if (!f)
        return b;
    uint8_t block[65536];
    size_t n;
    // Reads 64 KiB blocks until fread returns nothing, whether at end of file or on an error.
    while ((n = std::fread(block, 1, sizeof block, f)) > 0)
        b.insert(b.end(), block, block + n);
    std::fclose(f);
    return b;
}

} // namespace ztimagefiles
