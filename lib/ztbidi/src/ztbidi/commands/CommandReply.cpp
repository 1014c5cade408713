/*
 * Reads result words from command replies.
 */
#include "commands/CommandReply.h"

#include "ByteUtils.h"
#include "Error.h"

namespace ZtBidi::commands {

uint32_t ParseUpdateResponse(SequenceRef<uint8_t> reply, size_t minimum) {
  Error::VerifyResponse(reply.size() >= minimum && reply.size() >= 4);
  return GetU32(reply.data());
}

uint32_t ReadU32Or0(SequenceRef<uint8_t> reply, size_t offset) {
  // Checks offset first so size minus offset cannot wrap; size 6 with offset 4 leaves 2, so 0 is
  // returned.
  if (offset > reply.size() || reply.size() - offset < 4) return 0;
  return GetU32(reply.data() + offset);
}

}  // namespace ZtBidi::commands
