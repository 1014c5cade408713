/*
 * Builds the payloads of the control-port requests and parses their replies; each typed parser
 * throws IncorrectResponse unless the reply command equals the request's one reply command, while
 * TryNewCommand accepts any reply and only dumps it.
 */
#include "control/Requests.h"

#include "ByteUtils.h"
#include "StringPrintf.h"
#include "commands/TrialCommandJob.h"

namespace ZtBidi::control {

InkVersions::ResponseType InkVersions::ParseResponse(Response response) const {
  if (response.command != kReply) throw Error::IncorrectResponse();
  return commands::ParseInkVersionsResponse(response.data);
}

InkCartridgeStatus::ResponseType InkCartridgeStatus::ParseResponse(Response response) const {
  // A reply under 124 bytes (code word plus cartridge block) fails here, before the cartridge
  // parser reads anything.
  if (response.command != kReply || response.data.size() < kMinimumReply) throw Error::IncorrectResponse();
  return ResponseType{kReply, commands::ParseInkCartridgeStatusResponse(response.data)};
}

Request PartsLog::CreateRequest(int32_t printerClock, uint32_t size) {
  std::vector<uint8_t> payload(8, 0);
  // A time before 2000 goes out as its 32-bit two's complement.
  PutU32(&payload[0], static_cast<uint32_t>(printerClock));
  // Bytes 0 to 3 carry the printer-clock time and bytes 4 to 7 the size, each written by PutU32.
  PutU32(&payload[4], size);
  return Request{kCommand, std::move(payload)};
}

Request TryNewCommand::CreateRequest() const {
  return Request{command_, commands::CreateNewCommandRequestPayload(path_)};
}

TryNewCommand::ResponseType TryNewCommand::ParseResponse(Response response) const {
  static const char kHex[] = "0123456789abcdef";
  // The reply command is only reported, never checked. Example: reply 0x0119 with data {0x0a,
  // 0xff} gives "Response Command ID: 0x0119\n0a ff \n".
  std::string text = string_printf("Response Command ID: 0x%04x\n", unsigned(response.command));
  // Three characters per byte plus the closing newline, so the loop never reallocates.
  text.reserve(text.size() + 3 * response.data.size() + 1);
  for (uint8_t b : response.data) {
    const char byte[3] = {kHex[b >> 4], kHex[b & 15], ' '};
    text.append(byte, 3);
  }
  text += '\n';
  return text;
}

}  // namespace ZtBidi::control
