/* Test aid (not part of the product): writers of small PNG, JPEG, GIF and BMP
 * files of every kind the image utilities read, built from an RGBA picture,
 * and PNG chunk helpers. Used by the tests and for fuzz seeds. */
#ifndef ZT_IMAGE_FILES_H
#define ZT_IMAGE_FILES_H

#include <cstdint>
#include <string>
#include <vector>

namespace ztimagefiles {

using Bytes = std::vector<uint8_t>;

/* width x height pixels of R, G, B, A, rows top-down. */
struct Picture {
    int width = 0;
    int height = 0;
    Bytes rgba;
    const uint8_t *At(int x, int y) const { return rgba.data() + (size_t(y) * width + x) * 4; }
};

/* Test pictures whose colours every file kind below can hold: grey levels of
 * a bit depth (`levels` of them, white and black among them), a set of
 * colours with white and near-whites, and the same with alpha values. */
Picture GreyPicture(int width, int height, int depth);
Picture ColourPicture(int width, int height, bool alpha, bool greyAlpha = false);
/* Quarters of four flat colours (top-left red, top-right green, bottom-left
 * blue, bottom-right white), for checking turns through lossy JPEG. */
Picture QuarterPicture(int width, int height);

struct PngChunk {
    std::string type;
    Bytes data;
};
/* Length, type, data and CRC. */
Bytes ChunkBytes(const PngChunk &c);
/* The signature and the chunks. */
Bytes PngFile(const std::vector<PngChunk> &chunks);
/* The chunks of a PNG file as they stand (stops at a cut chunk). */
std::vector<PngChunk> Chunks(const Bytes &file);

struct PngSpec {
    int colourType = 6; // 0, 2, 3, 4, 6
    int depth = 8;
    bool interlace = false;
    bool transparency = false;  // tRNS: palette alpha, or the key colour of grey / RGB
    uint8_t key[3] = {0, 0, 0}; // key colour (8-bit R, G, B) of grey / RGB transparency
    int physUnit = -1;          // -1: no pHYs
    uint32_t physX = 0, physY = 0;
    std::vector<PngChunk> extra; // written before the image data
};
Bytes WritePng(const PngSpec &spec, const Picture &picture);
/* 8-bit RGBA of a PNG file (libpng's simple reader); false when it fails. */
bool DecodePng(const Bytes &file, Picture *picture);

struct JpegSpec {
    int components = 3; // 1 grey, 3 RGB, 4 CMYK (Adobe, inverted)
    int densityUnit = 0;
    int xDensity = 1, yDensity = 1;
    int orientation = 0; // Exif orientation; 0 writes no Exif
    bool exifBigEndian = true;
    bool progressive = false;
    int quality = 95;
};
Bytes WriteJpeg(const JpegSpec &spec, const Picture &picture);

struct GifSpec {
    int screenWidth = 0, screenHeight = 0; // 0: the picture's size
    int left = 0, top = 0;
    bool interlace = false;
};
/* Colours of the picture become a palette (at most 256); alpha 0 becomes the
 * transparent index. */
Bytes WriteGif(const GifSpec &spec, const Picture &picture);

struct BmpSpec {
    int bpp = 24;        // 1, 4, 8 (palette), 16, 24, 32
    int compression = 0; // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    int infoSize = 40;   // 12, 40, 108, 124
    bool topDown = false;
    uint32_t masks[4] = {0, 0, 0, 0}; // R, G, B, A for bit fields
    int32_t pixelsPerMetre = 2835;
};
Bytes WriteBmp(const BmpSpec &spec, const Picture &picture);

bool WriteFile(const std::string &path, const Bytes &bytes);
Bytes ReadFile(const std::string &path);

} // namespace ztimagefiles

#endif
