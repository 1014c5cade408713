// The printer's host name, a 32-byte field on the printer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/CommandReply.h"

namespace ZtBidi::commands {

constexpr size_t kHostNameField = 32;

class UpdateHostName : public UpdateCommand<table::UpdateHostName, 8> {
 public:
  // The view must stay valid until the payload is built.
  explicit UpdateHostName(std::string_view name) : name_(name) {}
  // The name's bytes, cut to 32, zero-filled.
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  std::string_view name_;
};

struct FetchHostNameResponse {
  uint32_t code = 0;
  std::string payload;  // exactly 32 characters, zero bytes included
};

class FetchHostName : public FetchCommand<table::FetchHostName> {
 public:
  using ResponseType = FetchHostNameResponse;
  // At least 36 bytes; the name is bytes 4-35.
  ResponseType ParseResponse(SequenceRef<uint8_t> reply) const;
};

}  // namespace ZtBidi::commands
