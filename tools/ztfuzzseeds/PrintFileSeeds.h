#ifndef ZT_FUZZSEEDS_PRINTFILESEEDS_H
#define ZT_FUZZSEEDS_PRINTFILESEEDS_H

#include <cstdint>
#include <vector>

#include "ZTQ510Option.h"

/* A small pipeline page as a print file; compression 0 none, 1 PackBits, 2 zlib. */
bool PrintFileSeed(void (*edit)(_ZTQ510_OPTION &), int32_t compression, std::vector<uint8_t> *file);

#endif
