// The bytes of the communication library built into the addon.
#ifndef ZTBIDI_BINDINGS_EMBEDDED_IMAGE_H
#define ZTBIDI_BINDINGS_EMBEDDED_IMAGE_H

#include <cstdint>

extern "C" const uint8_t zt_ztbidi_image_begin[];
extern "C" const uint8_t zt_ztbidi_image_end[];

namespace ztbidi_bindings {
inline const uint8_t *embedded_image_begin()
{
    return zt_ztbidi_image_begin;
}
inline const uint8_t *embedded_image_end()
{
    return zt_ztbidi_image_end;
}
} // namespace ztbidi_bindings

#endif
