// The reply side shared by the command classes: the update reply rule and
// the plain fetch request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "SequenceRef.h"
#include "commands/CommandTable.h"

namespace ZtBidi::commands {

// Update and execute replies: at least `minimum` bytes (else error 1006);
// the result code is the big-endian word of bytes 0-3.
uint32_t ParseUpdateResponse(SequenceRef<uint8_t> reply, size_t minimum);

// The big-endian word at offset, 0 when the reply does not hold it in full.
uint32_t ReadU32Or0(SequenceRef<uint8_t> reply, size_t offset);

// A zero-filled request payload.
inline std::vector<uint8_t> ZeroPayload(size_t size) { return std::vector<uint8_t>(size, 0); }

template <const CommandTableRow& Row, size_t MinimumReply = 16>
class UpdateCommand : public TableCommand<Row> {
 public:
  using ResponseType = uint32_t;
  ResponseType ParseResponse(SequenceRef<uint8_t> reply) const { return ParseUpdateResponse(reply, MinimumReply); }
};

// A fetch whose request is 8 zero bytes.
template <const CommandTableRow& Row>
class FetchCommand : public TableCommand<Row> {
 public:
  std::vector<uint8_t> CreateRequestPayload() const { return ZeroPayload(8); }
};

}  // namespace ZtBidi::commands
