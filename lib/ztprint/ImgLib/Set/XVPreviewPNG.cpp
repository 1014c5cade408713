// The preview picture as a PNG file in memory, and its record in the stream.
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "XVMakePreview.h"

namespace {

// The starting buffer size and the unit by which the buffer grows.
constexpr size_t kChunk = 65536;

// Memory target for libpng's writes; failed is set when growing fails and stays set.
struct PngSink {
    uint8_t *data;
    size_t size;
    size_t capacity;
    bool failed;
};

extern "C" void PNGWrite(png_structp png, png_bytep bytes, png_size_t n)
{
    auto *s = static_cast<PngSink *>(png_get_io_ptr(png));
    if (s->failed)
        return;
    // Example: size 60000, capacity 65536 and n 200000 need 260000 bytes, so the capacity rounds
    // up to 262144.
    if (n > s->capacity - s->size) {
        // Grow in whole chunks: at least one more, and enough for the data.
        size_t cap = s->capacity + kChunk;
        const size_t need = s->size + n;
        if (cap < need)
            cap = (need + kChunk - 1) / kChunk * kChunk;
        auto *grown = static_cast<uint8_t *>(std::realloc(s->data, cap));
        if (!grown) {
            s->failed = true;
            // png_error does not return; it jumps back to Encode's setjmp, so the lines below run
            // only after a successful realloc.
            png_error(png, "out of memory");
        }
        s->data = grown;
        s->capacity = cap;
    }
    std::memcpy(s->data + s->size, bytes, n);
    s->size += n;
}

// Nothing to flush for an in-memory sink.
extern "C" void PNGFlush(png_structp) {}

// libpng reports failures by longjmp: nothing here has a destructor to skip.
int32_t Encode(const uint8_t *raw, int32_t w, int32_t h, png_bytep *rows, PngSink *sink)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return XV_ERR_PREVIEW_PNG_WRITER;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return XV_ERR_PREVIEW_PNG_INFO;
    }
    // Every libpng error, including the one raised by PNGWrite, lands here and frees both structs.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return XV_ERR_PREVIEW_PNG_WRITER;
    }
    png_set_write_fn(png, sink, PNGWrite, PNGFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // rows points into raw without copying, so raw must outlive the write.
    for (int32_t y = 0; y < h; ++y)
        rows[y] = const_cast<png_bytep>(raw + static_cast<size_t>(y) * static_cast<size_t>(w) * 3);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return 0;
}

} // namespace

int32_t XVGetPreviewPNG(_MAKE_PREVIEW_PARAM *h, int32_t *size, uint8_t **data)
{
    if (!size || !data)
        return XV_ERR_PREVIEW_PNG_WRITER;
    *size = 0;
    *data = nullptr;
    XV_PREVIEW_GEOMETRY g;
    int32_t rawSize = 0;
    uint8_t *raw = nullptr;
    // Reading the raw picture averages the preview grid in place, so this call uses up the page's
    // one read.
    if (XVGetPreviewGeometry(h, &g) != 0 || XVGetPreviewRAW(h, &rawSize, &raw) != 0)
        return XV_ERR_PREVIEW_PNG_WRITER;
    PngSink sink{static_cast<uint8_t *>(std::malloc(kChunk)), 0, kChunk, false};
    auto *rows = static_cast<png_bytep *>(std::malloc(sizeof(png_bytep) * static_cast<size_t>(g.pictureHeight)));
    // If either buffer failed to allocate, encoding is skipped; freeing a null pointer in the
    // cleanup does nothing.
    int32_t rc =
        sink.data && rows ? Encode(raw, g.pictureWidth, g.pictureHeight, rows, &sink) : XV_ERR_PREVIEW_PNG_WRITER;
    std::free(rows);
    std::free(raw);
    // A write failure is also caught through the sink's flag.
    if (rc == 0 && sink.failed)
        rc = XV_ERR_PREVIEW_PNG_WRITER;
    if (rc != 0) {
        std::free(sink.data);
        return rc;
    }
    // Hand back exactly the written bytes.
    uint8_t *fit = static_cast<uint8_t *>(std::realloc(sink.data, sink.size ? sink.size : 1));
    *data = fit ? fit : sink.data;
    *size = static_cast<int32_t>(sink.size);
    return 0;
}

int32_t XVSendPreviewCmd(_SENDCMD_PARAM *writer, _MAKE_PREVIEW_PARAM *preview, uint32_t *size)
{
    // Both null and the all-ones value count as no writer.
    if (!writer || writer == reinterpret_cast<_SENDCMD_PARAM *>(intptr_t{-1}))
        return XV_ERR_SEND_PREVIEW_NULL;
    int32_t n = 0;
    uint8_t *png = nullptr;
    // A failed PNG leaves png null and n at 0, which is sent as the empty record.
    if (XVGetPreviewPNG(preview, &n, &png) != 0)
        n = 0; // the record goes out empty
    const int32_t rc = XVSendPreviewRecord(writer, png, n, size);
    std::free(png);
    return rc;
}
