/*
 * Sends and reads the humidifier extension setting, and one rule checks the 1-to-3 range in both
 * directions.
 */
#include "commands/HumidifyExtension.h"

#include "Error.h"

namespace ZtBidi::commands {

namespace {
bool Valid(uint32_t setting) { return setting >= 1 && setting <= 3; }
}  // namespace

std::vector<uint8_t> UpdateHumidifyExtension::CreateRequestPayload() const {
  Error::VerifyArgument(Valid(static_cast<uint32_t>(setting_)));
  std::vector<uint8_t> p = ZeroPayload(8);
  p[0] = static_cast<uint8_t>(setting_);
  return p;
}

FetchHumidifyExtension::ResponseType FetchHumidifyExtension::ParseResponse(SequenceRef<uint8_t> reply) const {
  ResponseType r;
  r.code = ReadU32Or0(reply, 0);
  // A reply too short to have byte 4 reads as setting 0, which the range check then rejects.
  const uint8_t setting = reply.size() > 4 ? reply[4] : 0;
  Error::VerifyResponse(Valid(setting));
  r.payload = static_cast<ztbidi_humidify_extension_t>(setting);
  return r;
}

}  // namespace ZtBidi::commands
