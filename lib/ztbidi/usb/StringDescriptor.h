// Reading a USB string descriptor as UTF-8 text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "UsbResult.h"
#include "usb_backend.h"

namespace ZtBidi::usb {

// Reads string `index` in language `languageId` into `out` (NUL-terminated,
// at most bufferSize - 1 bytes). A device without that string gives 0 and "".
IOReturn GetStringDescriptor(zt::platform::UsbDeviceHandle& device, uint8_t index, char* out, size_t bufferSize,
                             uint16_t languageId);

// The UTF-8 form (1 to 3 bytes) of one UTF-16 code unit; 0 for the code unit 0.
int SimpleUnicodeToUTF8(uint16_t unit, char* out);

// String descriptors carry their code units little-endian, as this machine does.
inline void SwapUniWords(uint16_t*, size_t) {}

}  // namespace ZtBidi::usb
