// The printer's EEPROM blocks: list them, read one with its header words and
// checksum, and write one back.
#pragma once

#include <cstdint>
#include <vector>

#include "EepromBlockData.h"
#include "SequenceRef.h"
#include "Ztq2Job.h"
#include "commands/CommandReply.h"

namespace ZtBidi {

// One entry of the block list, the first three words of its record in reply order.
struct EepromBlockInfo {
  uint32_t word0 = 0;
  uint32_t word1 = 0;
  uint64_t word2 = 0;
};

}  // namespace ZtBidi

namespace ZtBidi::commands {

constexpr uint16_t kEepromListReplyId = 38;
constexpr uint16_t kEepromLoadReplyId = 7;
constexpr uint16_t kEepromStoreReplyId = 9;

struct ListEepromBlocksResponse {
  uint32_t code = 0;
  std::vector<EepromBlockInfo> blocks;
};

// At least 16 bytes and 16 per listed entry; error 1006 otherwise.
ListEepromBlocksResponse ParseListEepromBlocksPayload(SequenceRef<uint8_t> reply);

class ListEepromBlocks : public FetchCommand<table::ListEepromBlocks> {
 public:
  using ResponseType = ListEepromBlocksResponse;
  // Control-job start, request 85 (8 zero bytes, one reply), control-job end.
  static Ztq2RequestJob CreateJob(uint32_t jobId);
  ResponseType ParseResponse(SequenceRef<uint8_t> reply) const { return ParseListEepromBlocksPayload(reply); }
  // The first reply 38.
  static ResponseType ParseResponse(SequenceRef<Ztq2Job> replies);
};

// The block as read, owning its bytes.
struct LoadEepromBlockDataResponse {
  uint32_t code = 0;
  uint32_t header0 = 0;
  uint32_t header1 = 0;
  std::vector<uint8_t> data;
};

class LoadEepromBlockData {
 public:
  static Ztq2RequestJob CreateJob(uint32_t jobId, uint32_t blockNumber);
  // The first reply 7. A nonzero code is raised at once as the printer's
  // error; a block that does not match its checksum is error 1006.
  static LoadEepromBlockDataResponse ParseResponse(SequenceRef<Ztq2Job> replies);
  static LoadEepromBlockDataResponse ParseResponse(SequenceRef<uint8_t> reply);
};

struct StoreEepromBlockDataResponse {
  uint32_t code = 0;
  uint32_t value = 0;  // bytes 4-7 of the reply
};

class StoreEepromBlockData {
 public:
  // Maintenance mode, then request 23 with the serialised block.
  static Ztq2RequestJob CreateJob(uint32_t jobId, const EepromBlockData& block);
  // The first reply 9: at least 16 bytes.
  static StoreEepromBlockDataResponse ParseResponse(SequenceRef<Ztq2Job> replies);
};

}  // namespace ZtBidi::commands
