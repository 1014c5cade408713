// The printer's IPv4 address, mask and gateway, and how it gets them.
#pragma once

#include <cstdint>
#include <vector>

#include "commands/CommandReply.h"
#include "ztbidi_types.h"

namespace ZtBidi::commands {

// There is no fetch: the address is read from an EEPROM block.
class UpdateIpv4Address : public UpdateCommand<table::UpdateIpv4Address, 8> {
 public:
  explicit UpdateIpv4Address(ztbidi_ipv4_address_set_tag address) : address_(address) {}
  // The 12 bytes of the record in their order.
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  ztbidi_ipv4_address_set_tag address_;
};

class UpdateIpAddressConfiguration : public UpdateCommand<table::UpdateIpAddressConfiguration, 8> {
 public:
  explicit UpdateIpAddressConfiguration(ztbidi_ip_address_configuration_t mode) : mode_(mode) {}
  // Bytes 0-3 the mode; 2 or more is error 1000.
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  ztbidi_ip_address_configuration_t mode_;
};

struct FetchIpAddressConfigurationResponse {
  uint32_t code = 0;
  ztbidi_ip_address_configuration_t payload = ztbidi_ip_address_configuration_t(0);
};

class FetchIpAddressConfiguration : public FetchCommand<table::FetchIpAddressConfiguration> {
 public:
  using ResponseType = FetchIpAddressConfigurationResponse;
  // No minimum: missing words read as 0; a mode of 2 or more is error 1000.
  ResponseType ParseResponse(SequenceRef<uint8_t> reply) const;
};

}  // namespace ZtBidi::commands
