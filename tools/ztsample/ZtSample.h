/* Test and demo aid (not part of the product): a synthetic picture to print,
 * drawn from gradients and shapes so it carries no one's rights, and PNG
 * files in and out. */
#ifndef ZT_SAMPLE_H
#define ZT_SAMPLE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ztsample {

/* A width x height picture, rows of 3-byte R, G, B (4 with alpha: the
 * background outside the design transparent): a white garment background,
 * a colour wheel, a grey ramp, a sky gradient, primaries in bars and fine
 * texture, so that colour, white and halftoning all have work. Deterministic. */
std::vector<uint8_t> Draw(int width, int height, bool alpha = false);

/* Lines first .. first + count - 1 of the same picture. */
void DrawLines(int width, int height, int first, int count, bool alpha, uint8_t *out);

/* PNG files: 3 or 4 channels. false with a message on failure. */
bool WritePng(const std::string &path, const uint8_t *pixels, int width, int height, int channels,
              std::string *error);
/* The same into an open file, which stays open. */
bool WritePng(FILE *file, const uint8_t *pixels, int width, int height, int channels, std::string *error);
bool ReadPng(const std::string &path, std::vector<uint8_t> *pixels, int *width, int *height, int *channels,
             std::string *error);
/* The same from an open file, which stays open; `name` names it in messages. */
bool ReadPng(FILE *file, const std::string &name, std::vector<uint8_t> *pixels, int *width, int *height,
             int *channels, std::string *error);

} // namespace ztsample

#endif
