/*
 * Builds and decodes the EEPROM jobs: listing blocks, loading one block and storing one. Each
 * CreateJob frames its requests in a control job whose start and end carry the caller's id. Each
 * ParseResponse takes the first reply command with its reply id and decodes it. A length, count or
 * checksum that does not hold is a response error. Storing puts the maintenance-mode request
 * before the store in the same job.
 */
#include "commands/EepromJob.h"

#include "ByteUtils.h"
#include "Error.h"
#include "commands/CommandJob.h"
#include "commands/ControlJob.h"
#include "commands/WordSum.h"

namespace ZtBidi::commands {

namespace {

constexpr size_t kListHeaderSize = 16;
constexpr size_t kListEntrySize = 16;
constexpr size_t kBlockHeaderSize = 20;  // code, 4 unread bytes, header0, header1, size

Ztq2RequestJob ControlJob(uint32_t jobId, std::vector<RequestCommand> commands) {
  Ztq2RequestJob job;
  job.start = JobStartForControlJob(jobId);
  job.commands = std::move(commands);
  job.end = JobEndForControlJob(jobId);
  return job;
}

}  // namespace

ListEepromBlocksResponse ParseListEepromBlocksPayload(SequenceRef<uint8_t> reply) {
  Error::VerifyResponse(reply.size() >= kListHeaderSize);
  ListEepromBlocksResponse r;
  r.code = GetU32(reply.data());
  const size_t count = reply[4];
  // The product is done in 64 bits so it cannot wrap. Count comes from one byte, so 3 entries need
  // 16 + 48 = 64 bytes.
  Error::VerifyResponse(uint64_t(reply.size()) >= kListHeaderSize + uint64_t(kListEntrySize) * count);
  r.blocks.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = reply.data() + kListHeaderSize + kListEntrySize * i;
    // Only the first three words of each 16-byte entry are read; bytes 12-15 are skipped.
    r.blocks.push_back(EepromBlockInfo{GetU32(e), GetU32(e + 4), GetU32(e + 8)});
  }
  return r;
}

Ztq2RequestJob ListEepromBlocks::CreateJob(uint32_t jobId) { return ControlJob(jobId, {ListEepromBlocksRequest()}); }

ListEepromBlocksResponse ListEepromBlocks::ParseResponse(SequenceRef<Ztq2Job> replies) {
  return ParseListEepromBlocksPayload(FindResponsePayload(replies, kEepromListReplyId));
}

Ztq2RequestJob LoadEepromBlockData::CreateJob(uint32_t jobId, uint32_t blockNumber) {
  return ControlJob(jobId, {LoadEepromBlockDataRequest(blockNumber)});
}

LoadEepromBlockDataResponse LoadEepromBlockData::ParseResponse(SequenceRef<Ztq2Job> replies) {
  return ParseResponse(FindResponsePayload(replies, kEepromLoadReplyId));
}

LoadEepromBlockDataResponse LoadEepromBlockData::ParseResponse(SequenceRef<uint8_t> reply) {
  Error::VerifyResponse(reply.size() >= 4);
  LoadEepromBlockDataResponse r;
  r.code = GetU32(reply.data());
  // A nonzero code is thrown as its own error before any block length is checked.
  if (r.code != 0) throw Error::FromResponseCode(r.code);
  // Needs 24 bytes even for an empty block: the 20-byte header plus the 4-byte checksum word.
  Error::VerifyResponse(reply.size() >= kBlockHeaderSize + 4);
  r.header0 = GetU32(reply.data() + 8);
  r.header1 = GetU32(reply.data() + 12);
  const uint32_t size = GetU32(reply.data() + 16);
  // The size is widened to 64 bits so a huge value cannot wrap the sum. Size 100 needs 124 bytes.
  Error::VerifyResponse(uint64_t(reply.size()) >= kBlockHeaderSize + uint64_t(size) + 4);
  const uint8_t* block = reply.data() + kBlockHeaderSize;
  // The checksum word sits right after the block data and must equal CheckSum over the size data
  // bytes.
  Error::VerifyResponse(GetU32(block + size) == CheckSum(block, size));
  r.data.assign(block, block + size);
  return r;
}

Ztq2RequestJob StoreEepromBlockData::CreateJob(uint32_t jobId, const EepromBlockData& block) {
  return ControlJob(jobId, {MaintenanceModeRequest(), StoreEepromBlockDataRequest(block)});
}

StoreEepromBlockDataResponse StoreEepromBlockData::ParseResponse(SequenceRef<Ztq2Job> replies) {
  SequenceRef<uint8_t> reply = FindResponsePayload(replies, kEepromStoreReplyId);
  Error::VerifyResponse(reply.size() >= 16);
  // The reply must hold 16 bytes, but only the code in bytes 0-3 and the word in bytes 4-7 are
  // returned.
  return StoreEepromBlockDataResponse{GetU32(reply.data()), GetU32(reply.data() + 4)};
}

}  // namespace ZtBidi::commands
