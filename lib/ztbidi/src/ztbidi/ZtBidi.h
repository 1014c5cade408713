// What every function of the C interface shares: the handle, the one shape
// of an operation call, the mapping of failures onto the error record and the
// copies of results into memory the caller frees.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Bidi.h"
#include "Error.h"
#include "Printer.h"
#include "ztbidi.h"

struct ztbidi_printer_tag {
  explicit ztbidi_printer_tag(std::unique_ptr<ZtBidi::Printer> p) : printer(std::move(p)) {}
  ZtBidi::Bidi bidi() const { return ZtBidi::Bidi(*printer); }
  std::unique_ptr<ZtBidi::Printer> printer;
};

namespace ZtBidi::capi {

inline void SetError(ztbidi_error* err, int32_t code, const char* message) noexcept {
  if (err) *err = {code, message};
}

// Maps the exception being handled onto err; call only inside a catch.
void ReportCurrentException(ztbidi_error* err) noexcept;

// The shape of every operation: handle check, err cleared, the work, every
// failure mapped and the failure value returned.
template <typename Result, typename Work>
Result Call(const ztbidi_printer_tag* handle, ztbidi_error* err, Result failure, Work&& work) noexcept {
  if (!handle) {
    SetError(err, 1000, "printer");
    return failure;
  }
  SetError(err, 0, nullptr);
  try {
    return work(*handle->printer);
  } catch (...) {
    ReportCurrentException(err);
    return failure;
  }
}

template <typename Work>
void CallVoid(const ztbidi_printer_tag* handle, ztbidi_error* err, Work&& work) noexcept {
  Call(handle, err, 0, [&](const Printer& p) {
    work(p);
    return 0;
  });
}

// new[] copies the caller gives back to the matching free function.
inline char* CopyText(const std::string& text) {
  char* out = new char[text.size() + 1];
  const size_t n = strnlen(text.data(), text.size());
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return out;
}

inline ztbidi_bytes_tag CopyBytes(const std::vector<uint8_t>& bytes) {
  uint8_t* out = new uint8_t[bytes.size()];
  if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
  return {bytes.size(), out};
}

// Text arguments the caller must give; null is refused before any contact.
inline std::string_view RequiredText(const char* text) {
  Error::VerifyArgument(text != nullptr);
  return std::string_view(text);
}

DataCallback WrapCallback(ztbidi_data_callback_t callback, void* context);
SystemTimePoint TimePointOf(time_t seconds);

constexpr ztbidi_bytes_tag kNoBytes = {0, nullptr};

}  // namespace ZtBidi::capi
