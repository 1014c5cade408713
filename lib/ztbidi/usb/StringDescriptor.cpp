/*
 * Reads a USB string descriptor and turns its UTF-16 code units into NUL-terminated UTF-8. One
 * control request learns the descriptor's length and a second fetches that many bytes. Each code
 * unit after the two-byte header then goes through SimpleUnicodeToUTF8 until a zero unit appears
 * or the output has no room left.
 */
#include "StringDescriptor.h"

#include <cstring>

namespace ZtBidi::usb {

namespace {

constexpr uint8_t kStringDescriptorType = 3;
constexpr uint32_t kControlTimeoutMs = 5000;

// Standard GET_DESCRIPTOR for a string, device to host.
IOReturn RequestString(zt::platform::UsbDeviceHandle& device, uint8_t index, uint16_t languageId, uint8_t* buffer,
                       uint16_t length, size_t* got) {
  // Request type 0x80 and request 0x06 form GET_DESCRIPTOR; wValue has the string type 3 in its
  // high byte and the index in its low byte, so index 2 gives 0x0302.
  return IOReturnFromUsbStatus(
      device.ControlTransfer(0x80, 0x06, uint16_t(0x0300 + index), languageId, buffer, length, kControlTimeoutMs, got));
}

}  // namespace

// Each unit is encoded alone; for example 0x00E9 gives 0xC3 0xA9, because 0xE9 >> 6 is 3 and 0xE9
// & 0x3F is 0x29.
int SimpleUnicodeToUTF8(uint16_t unit, char* out) {
  if (unit == 0) return 0;
  if (unit < 0x80) {
    out[0] = char(unit);
    return 1;
  }
  if (unit < 0x800) {
    out[0] = char(0xC0 | (unit >> 6));
    out[1] = char(0x80 | (unit & 0x3F));
    return 2;
  }
  out[0] = char(0xE0 | (unit >> 12));
  out[1] = char(0x80 | ((unit >> 6) & 0x3F));
  out[2] = char(0x80 | (unit & 0x3F));
  return 3;
}

IOReturn GetStringDescriptor(zt::platform::UsbDeviceHandle& device, uint8_t index, char* out, size_t bufferSize,
                             uint16_t languageId) {
  if (!out || bufferSize < 6) return kIOReturnBadArgument;
  // Zeroing here leaves the text terminated wherever the copy stops, since the loop always keeps
  // the last byte free.
  std::memset(out, 0, bufferSize);
  uint8_t buffer[256] = {};
  size_t got = 0;

  // The descriptor's length first; some devices only answer a full-size request.
  IOReturn r = RequestString(device, index, languageId, buffer, 2, &got);
  // An overrun on the 2-byte request still filled buffer[0], so it counts as an answer; after a
  // full-size retry, a short reply (underrun) is accepted too.
  if (r != kIOReturnSuccess && r != kIOReturnOverrun) {
    r = RequestString(device, index, languageId, buffer, sizeof buffer, &got);
    if (r != kIOReturnSuccess && r != kIOReturnUnderrun) return r;
  }
  size_t length = got >= 1 ? buffer[0] : 0;
  if (length == 0) return kIOReturnSuccess;
  if (got < 2 || buffer[1] != kStringDescriptorType) return kIOReturnDeviceError;
  // Rounded down to whole code units; a declared length of 9 becomes 8.
  length &= ~size_t(1);

  std::memset(buffer, 0, sizeof buffer);
  r = RequestString(device, index, languageId, buffer, uint16_t(length), &got);
  if (r != kIOReturnSuccess) return r;
  if (got < 2 || buffer[1] != kStringDescriptorType) return kIOReturnDeviceError;
  // Only what the device actually sent, in whole code units.
  length = (got < length ? got : length) & ~size_t(1);
  // After rounding, this leaves 0 or 2, which is the header alone with no characters.
  if (length <= 3) return kIOReturnSuccess;

  size_t at = 0;
  char utf8[3];
  for (size_t i = 2; i + 1 < length; i += 2) {
    uint16_t unit = uint16_t(buffer[i] | buffer[i + 1] << 8);
    int n = SimpleUnicodeToUTF8(unit, utf8);
    // The test at + n >= bufferSize keeps room for the NUL and stops on a character that would not
    // fit whole. With bufferSize 6 and at 4, a 2-byte character stops the copy.
    if (n == 0 || at + size_t(n) >= bufferSize) break;
    std::memcpy(out + at, utf8, size_t(n));
    at += size_t(n);
  }
  return kIOReturnSuccess;
}

}  // namespace ZtBidi::usb
