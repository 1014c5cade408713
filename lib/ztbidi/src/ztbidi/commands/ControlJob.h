// Headers of a control job and the request commands several operations share.
#pragma once

#include <cstdint>

#include "EepromBlockData.h"
#include "Ztq2Job.h"

namespace ZtBidi::commands {

constexpr uint8_t kControlJobKind = 0x0C;
constexpr uint8_t kControlJobClass = 0x43;  // "C"
constexpr uint16_t kMaintenanceModeRequestId = 22;

JobStart JobStartForControlJob(uint32_t jobId);
JobEnd JobEndForControlJob(uint32_t jobId);

RequestCommand MaintenanceModeRequest();
RequestCommand IdentifierRequest();
RequestCommand FetchLogRequest();
RequestCommand RealtimeStatusRequest();
RequestCommand ListEepromBlocksRequest();
RequestCommand LoadEepromBlockDataRequest(uint32_t blockNumber);
RequestCommand StoreEepromBlockDataRequest(const EepromBlockData& block);
RequestCommand InkCartridgeStatusRequest();

}  // namespace ZtBidi::commands
