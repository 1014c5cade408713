// The communication library's failure report: one exception with a numeric
// code, plus the two transport exceptions the job client maps into it.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace ZtBidi {

enum class ErrorCode : int32_t {
  InvalidArgument = 1000,
  PrinterNotFound = 1001,
  UnsupportedPrinter = 1002,
  PrinterNotConnected = 1003,
  AccessDenied = 1004,
  Timeout = 1005,
  IncorrectResponse = 1006,
  OutOfMemory = 1007,
  OsError = 1008,
  UsbPortBusy = 1009,
  SystemError = 1010,
  CommunicationError = 1011,
  Unknown = -1,
};

const char* ErrorCodeToString(ErrorCode code);

class Error : public std::runtime_error {
 public:
  explicit Error(ErrorCode code);
  Error(ErrorCode code, const char* message);

  int32_t Code() const { return code; }
  // Points at static text the error does not own; may be null.
  const char* Message() const { return message; }

  static Error InvalidArgument(const char* message = nullptr);
  static Error PrinterNotFound(const char* message = nullptr);
  static Error UnsupportedPrinter(const char* message = nullptr);
  static Error PrinterNotConnected(const char* message = nullptr);
  static Error AccessDenied(const char* message = nullptr);
  static Error Timeout(const char* message = nullptr);
  static Error IncorrectResponse(const char* message = nullptr);
  static Error OutOfMemory(const char* message = nullptr);
  static Error OsError(const char* message = nullptr);
  static Error UsbPortBusy(const char* message = nullptr);
  static Error SystemError(const char* message = nullptr);
  static Error CommunicationError(const char* message = nullptr);
  static Error Unknown(const char* message = nullptr);

  // The printer's nonzero reply code, kept unmapped.
  static Error FromResponseCode(uint32_t responseCode);

  static void VerifyArgument(bool condition);
  static void VerifyResponse(bool condition);

  int32_t code;
  const char* message;

 private:
  Error(int32_t rawCode, const char* message, int);
};

namespace communications {

class TimeoutException : public std::runtime_error {
 public:
  TimeoutException();
  explicit TimeoutException(const char* text);
};

class UsbPortBusyException : public std::runtime_error {
 public:
  UsbPortBusyException();
};

}  // namespace communications
}  // namespace ZtBidi
