/*
 * Checks Error: the numeric code and message pointer it keeps, a what() text that stays fixed in
 * every case shown, the code each factory and Verify helper produces, and the texts of the
 * transport exceptions.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Error.h"

using namespace ZtBidi;

TEST(BidiError, ResponseCodeIsKeptUnmapped) {
  Error e = Error::FromResponseCode(5);
  EXPECT_EQ(e.Code(), 5);
  EXPECT_STREQ(e.what(), "ZtBidi error");
  EXPECT_EQ(e.Message(), nullptr);
  // Codes pass through unmapped; 0x80000001 reads back as its negative int32 value.
  EXPECT_EQ(Error::FromResponseCode(0x80000001u).Code(), int32_t(0x80000001u));
}

TEST(BidiError, FactoryKeepsMessagePointerButNotInText) {
  static const char kText[] = "no answer";
  Error e = Error::Timeout(kText);
  EXPECT_EQ(e.Code(), 1005);
  // Message() returns the very pointer passed in, so the text must outlive the error; kText is
  // static so that it does.
  EXPECT_EQ(e.Message(), kText);
  EXPECT_STREQ(e.what(), "ZtBidi error");
}

TEST(BidiError, FactoriesCarryTheirCodes) {
  struct Row { Error (*make)(const char*); int32_t code; } rows[] = {
      {Error::InvalidArgument, 1000}, {Error::PrinterNotFound, 1001}, {Error::UnsupportedPrinter, 1002},
      {Error::PrinterNotConnected, 1003}, {Error::AccessDenied, 1004}, {Error::Timeout, 1005},
      {Error::IncorrectResponse, 1006}, {Error::OutOfMemory, 1007}, {Error::OsError, 1008},
      {Error::UsbPortBusy, 1009}, {Error::SystemError, 1010}, {Error::CommunicationError, 1011},
      {Error::Unknown, -1}};
  // Each factory is called with a null message, and only its code is checked.
  for (const auto& r : rows) EXPECT_EQ(r.make(nullptr).Code(), r.code);
}

TEST(BidiError, VerifyThrowsTheRightCode) {
  EXPECT_NO_THROW(Error::VerifyResponse(true));
  EXPECT_NO_THROW(Error::VerifyArgument(true));
  try {
    // VerifyResponse(false) throws 1006 with no message; VerifyArgument(false) throws 1000.
    Error::VerifyResponse(false);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Code(), 1006);
    EXPECT_EQ(e.Message(), nullptr);
  }
  try {
    Error::VerifyArgument(false);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Code(), 1000);
  }
}

TEST(BidiError, TextsOfTheTransportExceptions) {
  // The Unknown code maps to the same fixed text that what() returns.
  EXPECT_STREQ(ErrorCodeToString(ErrorCode::Unknown), "ZtBidi error");
  EXPECT_STREQ(communications::TimeoutException().what(), "Timeout");
  EXPECT_STREQ(communications::TimeoutException("Timeout: no data to read.").what(), "Timeout: no data to read.");
  EXPECT_STREQ(communications::UsbPortBusyException().what(), "USB port busy");
}
