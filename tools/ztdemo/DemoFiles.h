// The main job's own files: options read with a size cap, and outputs that
// are new files renamed into place once whole, never written through a link
// nor over anything but a regular file.
#ifndef ZT_DEMO_FILES_H
#define ZT_DEMO_FILES_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "CallerFiles.h"

/* The most option text read, as for plists. */
constexpr size_t kMaxOptionText = 1 << 20;

/* A regular file, or standard input for "-", of at most kMaxOptionText
 * bytes; false with a message otherwise. */
bool ReadOptionText(const char *arg, std::string *text, std::string *error);

/* Empty when `path` may be written: it does not exist or is a regular file
 * (which is replaced); otherwise why not. */
std::string OutputProblem(const std::string &path);

/* Starts `file` as the new content of `path` (mode 0644), and renames it into
 * place once whole; false with a message. */
bool OpenOutput(ztfile::NewFile *file, const std::string &path, std::string *error);
bool CommitOutput(ztfile::NewFile *file, const std::string &path, std::string *error);

bool WriteOutput(const std::string &path, const uint8_t *data, size_t size, std::string *error);
bool WritePngOutput(const std::string &path, const uint8_t *pixels, int width, int height, int channels,
                    std::string *error);

#endif
