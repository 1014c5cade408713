/* Output files of the tool: written whole or not at all. */
#ifndef ZTT_OUTPUT_FILE_H
#define ZTT_OUTPUT_FILE_H

#include <cstdio>
#include <functional>
#include <string>

#include "ImageData.h"

namespace ztt {

/* Writes `path` through a new file beside it that replaces `path` only once
 * everything was written, so a failed image leaves no half-written output and
 * an existing file of that name stays as it was. */
bool WriteFileWhole(const std::string &path, const std::function<bool(FILE *, ImageError *)> &write, ImageError *err);

/* A regular file opened for reading (a FIFO or a device is refused at
 * once, never waited on); null with the reason in err. */
FILE *OpenInputFile(const char *path, ImageError *err);

/* True when both paths name one existing file (also through links). */
bool NamesSameFile(const std::string &a, const std::string &b);

} // namespace ztt

#endif
