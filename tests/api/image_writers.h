// Small picture files written with libpng and libjpeg for the image tests,
// the fuzz seeds and the benchmark.
#ifndef ZT_TESTS_API_IMAGE_WRITERS_H
#define ZT_TESTS_API_IMAGE_WRITERS_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace imagetest {

// With the defaults this is a 2 by 2 RGB picture at 8 bits; rows is read as height rows of
// png_get_rowbytes bytes each, so it must hold at least that many bytes.
struct PngSpec {
    int width = 2, height = 2, colorType = PNG_COLOR_TYPE_RGB, bitDepth = 8;
    bool interlaced = false;
    uint32_t ppm = 0;                  // pHYs pixels per metre, 0 for none
    std::vector<uint8_t> rows;         // packed rows, top down, as libpng takes them
    std::vector<png_color> palette;    // for PNG_COLOR_TYPE_PALETTE
    std::vector<uint8_t> paletteAlpha; // tRNS of a palette
};

// Writes the PNG into memory through a write callback that appends to out; any libpng error jumps
// back to the else branch, which empties out, so an empty result means the write failed.
inline std::vector<uint8_t> PngBytes(const PngSpec &s)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(
            png, &out,
            [](png_structp p, png_bytep d, png_size_t n) {
                auto *o = static_cast<std::vector<uint8_t> *>(png_get_io_ptr(p));
                o->insert(o->end(), d, d + n);
            },
            nullptr);
        png_set_IHDR(png, info, png_uint_32(s.width), png_uint_32(s.height), s.bitDepth, s.colorType,
                     s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        if (!s.palette.empty())
            png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
        if (!s.paletteAlpha.empty())
            png_set_tRNS(png, info, s.paletteAlpha.data(), int(s.paletteAlpha.size()), nullptr);
        if (s.ppm != 0)
            png_set_pHYs(png, info, s.ppm, s.ppm, PNG_RESOLUTION_METER);
        png_write_info(png, info);
        // Read after the header is set, so it follows width, depth and colour type: width 2 in RGB
        // at 8 bits gives 6 bytes.
        const size_t row = png_get_rowbytes(png, info);
        std::vector<png_bytep> rows(size_t(s.height));
        // libpng takes non-const row pointers but only reads them while writing, which is why the
        // const_cast is needed.
        for (int y = 0; y < s.height; ++y)
            rows[size_t(y)] = const_cast<png_bytep>(s.rows.data() + size_t(y) * row);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
    } else {
        out.clear();
    }
    // Runs on both paths, so the structs are freed whether or not the write failed.
    png_destroy_write_struct(&png, &info);
    return out;
}

// A JPEG of R, G, B rows (or grey ones when `grey`), quality 95.
inline std::vector<uint8_t> JpegBytes(int width, int height, const std::vector<uint8_t> &rows, bool grey = false)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char *mem = nullptr;
    unsigned long size = 0;
    // libjpeg allocates mem and sets size once compression finishes; the buffer is copied out and
    // released with std::free below.
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = grey ? 1 : 3;
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    // This is the bytes per input row; width 640 in RGB gives 1920.
    const size_t stride = size_t(width) * size_t(c.input_components);
    // Each call writes one scanline, and libjpeg advances next_scanline until it reaches
    // image_height.
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = const_cast<JSAMPROW>(rows.data() + size_t(c.next_scanline) * stride);
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> out(mem, mem + size);
    std::free(mem);
    return out;
}

inline bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    // fclose runs even after a short write, and the result is true only when every byte was
    // written and the close succeeded.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace imagetest

#endif
