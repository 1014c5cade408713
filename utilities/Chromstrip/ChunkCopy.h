/* Chromstrip's copy of a PNG file without its colour-profile chunks (cHRM,
 * iCCP): the signature and every other chunk byte for byte, in order, CRCs
 * unchecked. */
#ifndef CHROMSTRIP_CHUNK_COPY_H
#define CHROMSTRIP_CHUNK_COPY_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace chromstrip {

/* The first `count` bytes are those of the PNG signature. */
bool checkSignature(const uint8_t *bytes, size_t count);
/* The first `count` bytes are "cHRM" or "iCCP", case sensitive. */
bool checkProfile(const uint8_t *bytes, size_t count);

enum class CopyStatus { Done, NotPng, NoMemory, ReadError, WriteError };

/* Copies `in` to `out` chunk by chunk in blocks, never holding a chunk whole.
 * The copy ends at the end of the input: a length field cut short is left
 * out, any other chunk cut short is written as far as it was read. */
CopyStatus copyWithoutProfiles(FILE *in, FILE *out);

} // namespace chromstrip

#endif
