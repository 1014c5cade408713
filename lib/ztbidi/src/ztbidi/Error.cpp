/*
 * Builds the library's Error exceptions. Every public constructor and factory ends in the private
 * constructor, which stores the numeric code and an unowned message pointer. All errors share one
 * fixed what() text, so the code is the only thing that tells them apart.
 */
#include "Error.h"

namespace ZtBidi {

namespace {
constexpr const char kErrorText[] = "ZtBidi error";
}

// The argument is ignored, so every code maps to the same text.
const char* ErrorCodeToString(ErrorCode) { return kErrorText; }

Error::Error(ErrorCode c) : Error(static_cast<int32_t>(c), nullptr, 0) {}
Error::Error(ErrorCode c, const char* m) : Error(static_cast<int32_t>(c), m, 0) {}
// The unnamed int only gives this constructor a signature distinct from the public ones.
Error::Error(int32_t rawCode, const char* m, int) : std::runtime_error(kErrorText), code(rawCode), message(m) {}

#define ZT_ERROR_FACTORY(name) \
  Error Error::name(const char* m) { return Error(ErrorCode::name, m); }
ZT_ERROR_FACTORY(InvalidArgument)
ZT_ERROR_FACTORY(PrinterNotFound)
ZT_ERROR_FACTORY(UnsupportedPrinter)
ZT_ERROR_FACTORY(PrinterNotConnected)
ZT_ERROR_FACTORY(AccessDenied)
ZT_ERROR_FACTORY(Timeout)
ZT_ERROR_FACTORY(IncorrectResponse)
ZT_ERROR_FACTORY(OutOfMemory)
ZT_ERROR_FACTORY(OsError)
ZT_ERROR_FACTORY(UsbPortBusy)
ZT_ERROR_FACTORY(SystemError)
ZT_ERROR_FACTORY(CommunicationError)
ZT_ERROR_FACTORY(Unknown)
#undef ZT_ERROR_FACTORY

Error Error::FromResponseCode(uint32_t responseCode) { return Error(static_cast<int32_t>(responseCode), nullptr, 0); }

void Error::VerifyArgument(bool condition) {
  // The message is left null, so callers see only the InvalidArgument code.
  if (!condition) throw Error(ErrorCode::InvalidArgument);
}

void Error::VerifyResponse(bool condition) {
  if (!condition) throw Error(ErrorCode::IncorrectResponse);
}

namespace communications {

// These are the transport-level exceptions, each with fixed default text unless a text is given.
TimeoutException::TimeoutException() : std::runtime_error("Timeout") {}
TimeoutException::TimeoutException(const char* text) : std::runtime_error(text) {}
UsbPortBusyException::UsbPortBusyException() : std::runtime_error("USB port busy") {}

}  // namespace communications
}  // namespace ZtBidi
