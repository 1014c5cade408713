/*
 * Builds control-job headers and the request commands that several operations share. Start and end
 * headers carry the same job id. Every request built here expects one reply, and the fixed
 * requests go out as 8 zero bytes.
 */
#include "ControlJob.h"

#include "ByteUtils.h"

namespace ZtBidi::commands {

namespace {
RequestCommand Request(uint16_t id, std::vector<uint8_t> payload) {
  return RequestCommand{Command{id, std::move(payload)}, 1};
}
RequestCommand ZeroRequest(uint16_t id) { return Request(id, std::vector<uint8_t>(8, 0)); }
}  // namespace

// The start header takes the kind and class constants plus the caller's id. The end header pairs a
// 0 with that same id.
JobStart JobStartForControlJob(uint32_t jobId) { return JobStart{kControlJobKind, kControlJobClass, jobId}; }
JobEnd JobEndForControlJob(uint32_t jobId) { return JobEnd{0, jobId}; }

RequestCommand MaintenanceModeRequest() { return ZeroRequest(kMaintenanceModeRequestId); }
RequestCommand IdentifierRequest() { return ZeroRequest(108); }
RequestCommand FetchLogRequest() { return ZeroRequest(35); }
RequestCommand RealtimeStatusRequest() { return ZeroRequest(135); }
RequestCommand ListEepromBlocksRequest() { return ZeroRequest(85); }
RequestCommand InkCartridgeStatusRequest() { return ZeroRequest(142); }

RequestCommand LoadEepromBlockDataRequest(uint32_t blockNumber) {
  std::vector<uint8_t> payload(8, 0);
  // The block number fills the first 4 bytes; bytes 4-7 stay zero.
  PutU32(payload.data(), blockNumber);
  return Request(28, std::move(payload));
}

// The payload is whatever Serialize returns. Unlike CreateCommandJob, no padding to 8 bytes
// happens here.
RequestCommand StoreEepromBlockDataRequest(const EepromBlockData& block) { return Request(23, block.Serialize()); }

}  // namespace ZtBidi::commands
