// The humidifier extension setting, 1 to 3.
#pragma once

#include <cstdint>
#include <vector>

#include "commands/CommandReply.h"
#include "ztbidi_types.h"

namespace ZtBidi::commands {

class UpdateHumidifyExtension : public UpdateCommand<table::UpdateHumidifyExtension, 8> {
 public:
  explicit UpdateHumidifyExtension(const ztbidi_humidify_extension_t& setting) : setting_(setting) {}
  // Byte 0 the setting; outside 1 to 3 is error 1000.
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  ztbidi_humidify_extension_t setting_;
};

struct FetchHumidifyExtensionResponse {
  uint32_t code = 0;
  ztbidi_humidify_extension_t payload = ztbidi_humidify_extension_t(0);
};

class FetchHumidifyExtension : public FetchCommand<table::FetchHumidifyExtension> {
 public:
  using ResponseType = FetchHumidifyExtensionResponse;
  // The setting in byte 4; outside 1 to 3 is error 1006.
  ResponseType ParseResponse(SequenceRef<uint8_t> reply) const;
};

}  // namespace ZtBidi::commands
