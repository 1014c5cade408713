/*
 * Decodes the first picture of a GIF file through giflib into a bottom-up BGRA image the size of
 * the GIF's logical screen. DGifOpen pulls bytes through ReadFromFile, which counts them so that a
 * file too short to hold a signature can be reported as not an image rather than as damaged.
 * ReadGif walks the records up to the first image descriptor, skipping extensions but keeping the
 * transparent index from a graphic control block, then paints that picture's rows onto a zeroed
 * screen. readGifStream clears the image whenever ReadGif fails.
 */
#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <new>

#include "OtherImages.h"

namespace ztt {

namespace {

// Handed to giflib as UserData: the stream, and the count of bytes consumed so far.
struct Source {
    FILE *file;
    size_t read;
};

// giflib's input callback; it passes on the count actually read, which is short at end of file.
int ReadFromFile(GifFileType *gif, GifByteType *buffer, int count)
{
    auto *source = static_cast<Source *>(gif->UserData);
    const size_t n = std::fread(buffer, 1, size_t(count), source->file);
    // The running total lets ReadGif report a file of under six bytes as NotImage instead of
    // Damaged.
    source->read += n;
    return int(n);
}

struct GifCloser {
    void operator()(GifFileType *gif) const
    {
        int error = 0;
        // The close error is ignored: by the time the decoder is dropped, the outcome is already
        // decided.
        DGifCloseFile(gif, &error);
    }
};

bool Damaged(ImageError *err, int code)
{
    // GifErrorString may give null for a code it does not know, hence the fallback text.
    const char *text = GifErrorString(code);
    return Fail(err, ImageStatus::Damaged, text ? text : "GIF error");
}

// Skips the data blocks of an extension; a graphic control block gives the
// transparent colour of the image that follows.
bool ReadExtension(GifFileType *gif, int *transparent)
{
    int code = 0;
    GifByteType *block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK)
        return false;
    // block[0] is the length of the first sub-block, and a graphic control block needs at least
    // four bytes; a later block overwrites the index given by an earlier one.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock gcb;
        if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
            *transparent = gcb.TransparentColor;
    }
    // giflib sets block to null after the last sub-block, which leaves the decoder positioned at
    // the next record.
    while (block)
        if (DGifGetExtensionNext(gif, &block) != GIF_OK)
            return false;
    return true;
}

bool ReadGif(FILE *f, ImageData *image, uint64_t maxPixels, ImageError *err)
{
    int error = 0;
    Source source = {f, 0};
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, ReadFromFile, &error));
    // An empty file yields read 0, which is under 6, so it becomes NotImage whatever error giflib
    // gave.
    if (!gif)
        return error == D_GIF_ERR_NOT_GIF_FILE || source.read < 6 ? Fail(err, ImageStatus::NotImage)
               : error == D_GIF_ERR_NOT_ENOUGH_MEM                ? Fail(err, ImageStatus::NoMemory)
                                                                  : Damaged(err, error);
    const size_t width = size_t(gif->SWidth), height = size_t(gif->SHeight);
    // A zero side is Damaged, while too many pixels is TooLarge: for example, 20000 x 20000 is
    // 4e8, which is over 2^28.
    if (!SizeFits(width, height, maxPixels))
        return Fail(err, width && height ? ImageStatus::TooLarge : ImageStatus::Damaged, "empty screen");
    // giflib's marker for no transparent index, which no pixel index (0 to 255) equals.
    int transparent = NO_TRANSPARENT_COLOR;
    // The first picture is what is shown; the screen around it is transparent.
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) != GIF_OK)
            return Damaged(err, gif->Error);
        if (record == TERMINATE_RECORD_TYPE)
            return Fail(err, ImageStatus::Damaged, "no picture");
        if (record == EXTENSION_RECORD_TYPE) {
            if (!ReadExtension(gif.get(), &transparent))
                return Damaged(err, gif->Error);
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            return Fail(err, ImageStatus::Damaged, "unknown block");
        if (DGifGetImageDesc(gif.get()) != GIF_OK)
            return Damaged(err, gif->Error);
        break;
    }
    const GifImageDesc &desc = gif->Image;
    // The picture's own colour table wins over the screen's global one.
    const ColorMapObject *map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || !map->Colors)
        return Fail(err, ImageStatus::Damaged, "no colour table");
    const size_t fw = size_t(desc.Width), fh = size_t(desc.Height);
    // A picture that reaches past the screen is accepted; the parts outside it are clipped below.
    if (fw == 0 || fh == 0 || desc.Left < 0 || desc.Top < 0)
        return Fail(err, ImageStatus::Damaged, "empty picture");
    try {
        std::vector<GifPixelType> line(fw);
        // Every pixel starts at zero, that is transparent black, and is painted only where the
        // picture covers it.
        image->pixels.assign(width * height * 4, 0);
        // Interlaced pictures come in four passes of rows.
        static const size_t kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        const int passes = desc.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            // For example, with fh = 10 and interlacing, the passes read rows 0 and 8, then 4,
            // then 2 and 6, then 1, 3, 5, 7 and 9: each row exactly once.
            const size_t start = desc.Interlace ? kStart[pass] : 0, step = desc.Interlace ? kStep[pass] : 1;
            for (size_t row = start; row < fh; row += step) {
                // Clipped rows are still read, because giflib hands out the lines in sequence.
                if (DGifGetLine(gif.get(), line.data(), int(fw)) != GIF_OK)
                    return Damaged(err, gif->Error);
                const size_t y = size_t(desc.Top) + row;
                if (y >= height)
                    continue;
                // Rows go bottom-up: with height 4, screen row y = 0 lands in buffer row 3.
                uint8_t *out = image->pixels.data() + (height - 1 - y) * width * 4;
                for (size_t col = 0; col < fw; ++col) {
                    const size_t x = size_t(desc.Left) + col;
                    const int index = line[col];
                    // Both clipped columns and the transparent index keep alpha 0.
                    if (x >= width || index == transparent)
                        continue;
                    uint8_t *p = out + x * 4;
                    // An index past the table's size is painted opaque black instead of being read
                    // out of range.
                    if (index < map->ColorCount) {
                        p[0] = map->Colors[index].Blue;
                        p[1] = map->Colors[index].Green;
                        p[2] = map->Colors[index].Red;
                    } else {
                        p[0] = p[1] = p[2] = 0;
                    }
                    p[3] = 255;
                }
            }
        }
    } catch (const std::bad_alloc &) {
        *image = ImageData();
        return Fail(err, ImageStatus::NoMemory);
    }
    image->width = int32_t(width);
    image->height = int32_t(height);
    image->channels = 4;
    image->bitDepth = 8;
    // GIF carries no density, so all three fields are zero.
    image->densityUnit = image->xDensity = image->yDensity = 0;
    return true;
}

} // namespace

bool readGifStream(FILE *f, ImageData *image, uint64_t maxPixels, ImageError *err)
{
    if (ReadGif(f, image, maxPixels, err))
        return true;
    *image = ImageData(); // nothing of a picture cut short
    return false;
}

} // namespace ztt
