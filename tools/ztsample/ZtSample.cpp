/*
 * Draws a deterministic synthetic picture pixel by pixel, and moves 3- or 4-channel 8-bit pixel
 * buffers to and from PNG through libpng's simplified png_image API. Pixel picks each pixel's
 * colour from its place in unit coordinates, calling Hue for the wheel and Grain for texture.
 * DrawLines fills a caller's buffer for a band of rows, and Draw wraps it for the whole picture.
 * The two WritePng overloads differ only in destination, and the two ReadPng overloads start a
 * read from a path or an open FILE. Both ReadPng overloads then hand the same png_image to
 * FinishRead.
 */
#include "ZtSample.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ztsample {

namespace {

// Saturates to 0..255, since grain added near either end can leave the range; for example 250 + 7
// = 257 becomes 255.
uint8_t Clamp(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

/* Fine deterministic texture, -8..7. */
int Grain(int x, int y) { return int((uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u) >> 7 & 15u) - 8; }

// Converts HSV with h, s and v in 0..1: hp picks one of six sectors, c is the largest component
// minus the smallest, and x is the middle one. For example, h = 0.5 with s = v = 1 gives hp = 3, x
// = 1, and sector 3 gives cyan (0, 255, 255).
void Hue(float h, float s, float v, int rgb[3])
{
    const float c = v * s, hp = h * 6.0f;
    const float x = c * (1.0f - std::fabs(std::fmod(hp, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    // hp reaches 6 only when h is 1, and the caller caps the hue at 0.9999 so that int(hp) stays
    // within 0..5.
    switch (int(hp) % 6) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
    }
    // m lifts all three channels so that the largest one equals v.
    const float m = v - c;
    // Adding 0.5 before the int conversion rounds to the nearest level.
    rgb[0] = int((r + m) * 255.0f + 0.5f);
    rgb[1] = int((g + m) * 255.0f + 0.5f);
    rgb[2] = int((b + m) * 255.0f + 0.5f);
}

/* One pixel; alpha 0 outside the design. */
void Pixel(int x, int y, int w, int h, int out[4])
{
    // u and v are pixel centres as fractions of the width and height.
    const float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
    out[0] = out[1] = out[2] = 255;
    out[3] = 0;
    // The margin of 8% at the sides and 6% at the top and bottom stays white with alpha 0; when
    // alpha is not wanted, DrawLines drops out[3] and the margin is plain white.
    if (u < 0.08f || u > 0.92f || v < 0.06f || v > 0.94f)
        return;
    out[3] = 255;
    const float side = float(std::min(w, h));
    // Dividing by the shorter side keeps the wheel round on pictures that are not square, so r =
    // 0.30 means 30% of the shorter side.
    const float dx = (x - 0.5f * w) / side, dy = (y - 0.50f * h) / side;
    const float r = std::sqrt(dx * dx + dy * dy);
    const int grain = Grain(x, y);
    if (r < 0.30f) {
        /* Colour wheel, white at its centre. */
        const float hue = (std::atan2(dy, dx) + 3.14159265f) / 6.2831853f;
        // atan2 gives -pi..pi, which maps to 0..1 of hue. Saturation grows from 0 at the centre to
        // full at r = 0.26, which is what makes the centre white.
        Hue(std::min(hue, 0.9999f), std::min(1.0f, r / 0.26f), 1.0f, out);
        for (int c = 0; c < 3; ++c)
            out[c] = Clamp(out[c] + grain / 2);
        return;
    }
    // The wheel and ring are tested before the bands, so they lie on top of the sky and the bars.
    if (r < 0.33f) {
        out[0] = out[1] = out[2] = 20; /* dark ring */
        return;
    }
    if (v < 0.30f) {
        /* Sky: deep blue at the top to pale cyan, with grain. */
        const float t = (v - 0.06f) / 0.24f;
        out[0] = Clamp(int(20 + 160 * t) + grain);
        out[1] = Clamp(int(60 + 160 * t) + grain);
        out[2] = Clamp(int(160 + 90 * t) + grain);
        return;
    }
    if (v > 0.86f) {
        /* Grey ramp, black on the left. */
        out[0] = out[1] = out[2] = Clamp(int(255 * (u - 0.08f) / 0.84f));
        return;
    }
    if (v > 0.78f) {
        /* Primary bars: red, green, blue, cyan, magenta, yellow, black. */
        static const uint8_t bars[7][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255}, {0, 255, 255},
                                           {255, 0, 255}, {255, 255, 0}, {0, 0, 0}};
        // Seven equal bars span the design's width, and min keeps a pixel at the right edge from
        // reaching index 7.
        const int i = std::min(6, int((u - 0.08f) / 0.84f * 7));
        for (int c = 0; c < 3; ++c)
            out[c] = bars[i][c];
        return;
    }
    /* Warm field around the wheel: a soft diagonal gradient. */
    const float t = 0.5f * (u + v);
    out[0] = Clamp(int(230 - 40 * t) + grain);
    out[1] = Clamp(int(150 + 60 * t) + grain);
    out[2] = Clamp(int(60 + 40 * t) + grain);
}

} // namespace

// The buffer must hold width * count pixels of 3 or 4 bytes. Every row is computed against the
// full height, so a band matches the same rows of Draw's picture.
void DrawLines(int width, int height, int first, int count, bool alpha, uint8_t *out)
{
    const int n = alpha ? 4 : 3;
    int px[4];
    for (int y = first; y < first + count; ++y)
        for (int x = 0; x < width; ++x, out += n) {
            Pixel(x, y, width, height, px);
            for (int c = 0; c < n; ++c)
                out[c] = uint8_t(px[c]);
        }
}

std::vector<uint8_t> Draw(int width, int height, bool alpha)
{
    // The size is computed in size_t so that large sizes do not overflow int.
    std::vector<uint8_t> v(size_t(width) * size_t(height) * (alpha ? 4 : 3));
    DrawLines(width, height, 0, height, alpha, v.data());
    return v;
}

bool WritePng(const std::string &path, const uint8_t *pixels, int width, int height, int channels,
              std::string *error)
{
    // The simplified API needs a zeroed png_image with its version set before any call.
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(width);
    img.height = png_uint_32(height);
    img.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // A row stride of 0 lets libpng use packed rows worked out from the width and format. Any
    // channel count other than 4 is written as RGB.
    if (!png_image_write_to_file(&img, path.c_str(), 0, pixels, 0, nullptr)) {
        if (error)
            *error = path + ": " + img.message;
        return false;
    }
    return true;
}

bool WritePng(FILE *file, const uint8_t *pixels, int width, int height, int channels, std::string *error)
{
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(width);
    img.height = png_uint_32(height);
    img.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // The flush is checked because stdio can hold back a write error until then; the file is left
    // open.
    if (!png_image_write_to_stdio(&img, file, 0, pixels, 0, nullptr) || std::fflush(file) != 0) {
        if (error)
            *error = std::string("cannot write the PNG: ") + (img.warning_or_error ? img.message : "write failed");
        return false;
    }
    return true;
}

namespace {

// The rest of a read whose header `begun` tells; `name` names the file in
// messages.
bool FinishRead(png_image &img, bool begun, const std::string &name, std::vector<uint8_t> *pixels, int *width,
                int *height, int *channels, std::string *error)
{
    // When the begin call failed, img.message holds libpng's reason.
    if (!begun) {
        if (error)
            *error = name + ": " + img.message;
        return false;
    }
    const bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Asks for 8-bit RGB or RGBA output whatever the source, keeping alpha only when the file has
    // it.
    img.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // This caps the RGBA buffer at 2 GiB; for example, 30000 x 20000 x 4 = 2.4e9 is refused. The
    // image is freed here because finish_read will not run.
    if (img.width == 0 || img.height == 0 || uint64_t(img.width) * img.height * 4 > (uint64_t(1) << 31)) {
        png_image_free(&img);
        if (error)
            *error = name + ": image size out of range";
        return false;
    }
    // PNG_IMAGE_SIZE uses the format chosen above, giving width * height * 3 or 4 bytes.
    pixels->resize(PNG_IMAGE_SIZE(img));
    // The width, height and channel outputs are set only after the read succeeds.
    if (!png_image_finish_read(&img, nullptr, pixels->data(), 0, nullptr)) {
        if (error)
            *error = name + ": " + img.message;
        return false;
    }
    *width = int(img.width);
    *height = int(img.height);
    *channels = alpha ? 4 : 3;
    return true;
}

} // namespace

bool ReadPng(const std::string &path, std::vector<uint8_t> *pixels, int *width, int *height, int *channels,
             std::string *error)
{
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    // The begin call reads the header, and its failure is reported by FinishRead, not here.
    const bool begun = png_image_begin_read_from_file(&img, path.c_str()) != 0;
    return FinishRead(img, begun, path, pixels, width, height, channels, error);
}

bool ReadPng(FILE *file, const std::string &name, std::vector<uint8_t> *pixels, int *width, int *height,
             int *channels, std::string *error)
{
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    // Same as the path overload, but the read starts from the open file.
    const bool begun = png_image_begin_read_from_stdio(&img, file) != 0;
    return FinishRead(img, begun, name, pixels, width, height, channels, error);
}

} // namespace ztsample
