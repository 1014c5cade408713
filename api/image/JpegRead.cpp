// JPEG through libjpeg: grey and colour pictures as R, G, B, CMYK ones
// (Adobe's inverted form too) turned into R, G, B by the inks' product.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "ImageRead.h"

namespace ztapi {

namespace {

// mgr comes first, so the pointer libjpeg keeps in cinfo.err can be cast back to the whole
// JpegError to reach jump.
struct JpegError {
    jpeg_error_mgr mgr;
    jmp_buf jump;
};

[[noreturn]] void JpegExit(j_common_ptr c)
{
    std::longjmp(reinterpret_cast<JpegError *>(c->err)->jump, 1);
}

void JpegMessage(j_common_ptr) {}

struct JpegRead {
    const uint8_t *data;
    size_t size;
    uint64_t maxPixels;
    RgbaImage *out;
    std::vector<uint8_t> row;
};

// CMYK is multiplied out per ink. With Adobe's inverted samples C = 200 and K = 128, red is (200 *
// 128 + 127) / 255 = 100. Plain samples are first turned around as 255 - value.
void ToRgba(const uint8_t *src, uint8_t *dst, uint32_t width, int comps, bool cmyk, bool inverted)
{
    for (uint32_t x = 0; x < width; ++x, src += comps, dst += 4) {
        if (cmyk) {
            const unsigned k = inverted ? src[3] : 255u - src[3];
            for (int i = 0; i < 3; ++i) {
                const unsigned c = inverted ? src[i] : 255u - src[i];
                dst[i] = uint8_t((c * k + 127) / 255);
            }
        } else {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
        dst[3] = 255;
    }
}

// Only plain locals live in this frame: libjpeg's errors jump back into it.
bool JpegDecode(jpeg_decompress_struct &cinfo, JpegError &err, JpegRead &r)
{
    if (setjmp(err.jump) != 0)
        return false;
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, r.data, static_cast<unsigned long>(r.size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    // The header's size is checked before any pixel memory is taken.
    if (!ImageSizeAllowed(cinfo.image_width, cinfo.image_height, r.maxPixels))
        return false;
    // YCCK is asked for as CMYK as well, so one conversion in ToRgba serves both.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    const uint32_t w = cinfo.output_width, h = cinfo.output_height;
    const int comps = cinfo.output_components;
    // Checked again on the output geometry, together with the sample count that ToRgba relies on:
    // four for CMYK, three otherwise.
    if (!ImageSizeAllowed(w, h, r.maxPixels) || comps != (cmyk ? 4 : 3))
        return false;
    r.row.resize(size_t(w) * size_t(comps));
    r.out->pixels.resize(size_t(w) * size_t(h) * 4);
    while (cinfo.output_scanline < h) {
        const uint32_t y = cinfo.output_scanline;
        JSAMPROW rows[1] = {r.row.data()};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1)
            return false;
        ToRgba(r.row.data(), r.out->pixels.data() + size_t(y) * size_t(w) * 4, w, comps, cmyk,
               cinfo.saw_Adobe_marker != 0);
    }
    jpeg_finish_decompress(&cinfo);
    r.out->width = int32_t(w);
    r.out->height = int32_t(h);
    return true;
}

} // namespace

bool DecodeJpeg(const uint8_t *data, size_t size, RgbaImage &out, uint64_t maxPixels)
{
    out = RgbaImage();
    // The size cap keeps the cast to unsigned long in jpeg_mem_src lossless.
    if (data == nullptr || size < 3 || size > kMaxImageFileBytes)
        return false;
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    // The error manager must be in place before jpeg_create_decompress, because errors raised from
    // then on end in JpegExit.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegExit;
    err.mgr.output_message = JpegMessage;
    JpegRead r{data, size, maxPixels, &out, {}};
    const bool ok = JpegDecode(cinfo, err, r);
    jpeg_destroy_decompress(&cinfo);
    if (!ok)
        out = RgbaImage();
    return ok;
}

} // namespace ztapi
