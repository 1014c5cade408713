/*
 * Builds the request payloads that set the IPv4 address and the address configuration mode, and
 * decodes the fetched mode.
 */
#include "commands/IpAddress.h"

#include <cstring>

#include "ByteUtils.h"
#include "Error.h"

namespace ZtBidi::commands {

// The three 4-byte arrays copied below must fill the record exactly.
static_assert(sizeof(ztbidi_ipv4_address_set_tag) == 12, "C record layout");

std::vector<uint8_t> UpdateIpv4Address::CreateRequestPayload() const {
  std::vector<uint8_t> p = ZeroPayload(12);
  // Each array's bytes go out as stored in the record, with no byte-order conversion.
  std::memcpy(&p[0], address_.ip_address, 4);
  std::memcpy(&p[4], address_.subnet_mask, 4);
  std::memcpy(&p[8], address_.default_gateway, 4);
  return p;
}

std::vector<uint8_t> UpdateIpAddressConfiguration::CreateRequestPayload() const {
  // Checked before any bytes are built; bytes 4-7 of the payload stay zero.
  Error::VerifyArgument(static_cast<uint32_t>(mode_) < 2);
  std::vector<uint8_t> p = ZeroPayload(8);
  PutU32(&p[0], static_cast<uint32_t>(mode_));
  return p;
}

FetchIpAddressConfiguration::ResponseType FetchIpAddressConfiguration::ParseResponse(SequenceRef<uint8_t> reply) const {
  ResponseType r;
  // An empty reply gives code 0 and mode 0 instead of an error. The mode is still checked, so the
  // cast only ever receives 0 or 1.
  r.code = ReadU32Or0(reply, 0);
  const uint32_t mode = ReadU32Or0(reply, 4);
  Error::VerifyArgument(mode < 2);
  r.payload = static_cast<ztbidi_ip_address_configuration_t>(mode);
  return r;
}

}  // namespace ZtBidi::commands
