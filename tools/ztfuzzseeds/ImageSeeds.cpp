// Seeds of the image utilities' fuzz targets: small pictures of every kind
// the white-to-transparent tool reads, and PNG files for chromstrip, from the
// test image writers.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "ZtImageFiles.h"

using ztimagefiles::Bytes;

namespace {

bool Put(const std::string &folder, const std::string &name, const Bytes &b)
{
    // The result of mkdir is ignored, so a folder that already exists is fine; a folder that
    // cannot be made shows up only as WriteFile failing.
    mkdir(folder.c_str(), 0755);
    return ztimagefiles::WriteFile(folder + "/" + name, b);
}

} // namespace

// Writes small PNG, JPEG, GIF and BMP files into fuzz_image_readers and three PNG files into
// fuzz_chromstrip. Every file is attempted even after an earlier one fails, and the result is true
// only if all of them were written.
bool ImageSeeds(const std::string &root)
{
    const std::string images = root + "/fuzz_image_readers", chunks = root + "/fuzz_chromstrip";
    const ztimagefiles::Picture colours = ztimagefiles::ColourPicture(9, 7, false);
    const ztimagefiles::Picture alpha = ztimagefiles::ColourPicture(9, 7, true);
    const ztimagefiles::Picture quarters = ztimagefiles::QuarterPicture(24, 16);
    // Each step puts ok on the right of the &&, so a failed write never stops the Put calls after
    // it.
    bool ok = true;

    ztimagefiles::PngSpec png;
    png.physUnit = 1, png.physX = png.physY = 2835;
    png.extra = {{"tEXt", {'a', 0, 'b'}}, {"cHRM", Bytes(32, 1)}};
    ok = Put(images, "rgba.png", ztimagefiles::WritePng(png, alpha)) && ok;
    ztimagefiles::PngSpec palette;
    palette.colourType = 3, palette.depth = 4, palette.interlace = true;
    ok = Put(images, "palette.png", ztimagefiles::WritePng(palette, colours)) && ok;
    ztimagefiles::PngSpec grey;
    grey.colourType = 0, grey.depth = 16, grey.transparency = true;
    ok = Put(images, "grey16.png", ztimagefiles::WritePng(grey, ztimagefiles::GreyPicture(9, 7, 16))) && ok;

    // Orientations 6 and 8, each with big- and little-endian EXIF, give four files, for example
    // exif6be.jpg and exif8le.jpg.
    for (int o : {6, 8}) {
        for (bool be : {true, false}) {
            ztimagefiles::JpegSpec j;
            j.orientation = o, j.exifBigEndian = be, j.densityUnit = 1, j.xDensity = j.yDensity = 300;
            ok = Put(images, "exif" + std::to_string(o) + (be ? "be" : "le") + ".jpg",
                     ztimagefiles::WriteJpeg(j, quarters)) &&
                 ok;
        }
    }
    // Each of these specs changes exactly one field from its default: one component, four
    // components, or progressive.
    ztimagefiles::JpegSpec greyJpeg, cmyk, progressive;
    greyJpeg.components = 1;
    cmyk.components = 4;
    progressive.progressive = true;
    ok = Put(images, "grey.jpg", ztimagefiles::WriteJpeg(greyJpeg, quarters)) && ok;
    ok = Put(images, "cmyk.jpg", ztimagefiles::WriteJpeg(cmyk, quarters)) && ok;
    ok = Put(images, "progressive.jpg", ztimagefiles::WriteJpeg(progressive, quarters)) && ok;

    ztimagefiles::GifSpec screen;
    screen.screenWidth = 12, screen.screenHeight = 10, screen.left = 2, screen.top = 1, screen.interlace = true;
    // plain.gif uses a default GifSpec. screen.gif places the 9x7 picture at offset (2,1) on a
    // larger 12x10 screen and interlaces it.
    ok = Put(images, "plain.gif", ztimagefiles::WriteGif({}, colours)) && ok;
    ok = Put(images, "screen.gif", ztimagefiles::WriteGif(screen, alpha)) && ok;

    struct Bmp {
        const char *name;
        int bpp, compression, infoSize;
        bool topDown;
        uint32_t masks[4];
    } bmps[] = {
        {"rgb24.bmp", 24, 0, 40, false, {}},
        {"pal4.bmp", 4, 0, 40, true, {}},
        {"rle8.bmp", 8, 1, 40, false, {}},
        {"rle4.bmp", 4, 2, 40, false, {}},
        {"rgb565.bmp", 16, 3, 40, false, {0xF800, 0x07E0, 0x001F, 0}},
        {"alpha.bmp", 32, 3, 124, false, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
        {"core.bmp", 8, 0, 12, false, {}},
    };
    // The 32-bit row is written from the alpha picture and every other row from the opaque one.
    // All four masks are copied, so rows written as {} pass zero masks.
    for (const Bmp &b : bmps) {
        ztimagefiles::BmpSpec s;
        s.bpp = b.bpp, s.compression = b.compression, s.infoSize = b.infoSize, s.topDown = b.topDown;
        std::copy(b.masks, b.masks + 4, s.masks);
        ok = Put(images, b.name, ztimagefiles::WriteBmp(s, b.bpp == 32 ? alpha : colours)) && ok;
    }

    // The chunk list keeps a lowercase "chrm" next to "cHRM", so two chunk names differ only in
    // case.
    ztimagefiles::PngSpec profiled;
    profiled.extra = {{"cHRM", Bytes(32, 1)},
                      {"iCCP", {'I', 'C', 'C', 0, 0, 0x78, 0x9C, 3, 0, 0, 0, 0, 1}},
                      {"tEXt", {'a', 0, 'b'}},
                      {"chrm", Bytes(4, 2)}};
    const Bytes file = ztimagefiles::WritePng(profiled, colours);
    ok = Put(chunks, "profiles.png", file) && ok;
    // cut.png is the same file with its last 7 bytes dropped, which leaves the final chunk
    // incomplete.
    ok = Put(chunks, "cut.png", Bytes(file.begin(), file.end() - 7)) && ok;
    ok = Put(chunks, "plain.png", ztimagefiles::WritePng({}, colours)) && ok;
    return ok;
}
