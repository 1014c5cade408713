/*
 * Formats into a 64-byte stack buffer, and formats again into the string itself, from a copied
 * argument list, only when the text does not fit.
 */
#include "StringPrintf.h"

#include <cstdarg>
#include <cstdio>

namespace ZtBidi {

std::string string_printf(const char* format, ...) {
  char small[64];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string out;
  if (n < 0) {
    va_end(again);
    return out;
  }
  // n excludes the terminator, so n == 64 already takes the second pass.
  if (static_cast<size_t>(n) < sizeof small) {
    out.assign(small, static_cast<size_t>(n));
  } else {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(&out[0], out.size(), format, again);
    out.resize(static_cast<size_t>(n));
  }
  va_end(again);
  return out;
}

}  // namespace ZtBidi
