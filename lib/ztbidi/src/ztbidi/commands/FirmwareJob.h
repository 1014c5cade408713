// Firmware download: maintenance mode, then one request per firmware part,
// each with its checksum; the printer answers only the maintenance request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "SequenceRef.h"
#include "Ztq2Job.h"
#include "ztbidi_types.h"

namespace ZtBidi::commands {

constexpr uint16_t kFirmwarePartRequestId = 26;
constexpr uint16_t kFirmwareReplyId = 48;     // the answer to maintenance mode
constexpr size_t kFirmwarePartOverhead = 16;  // 12-byte head and the checksum

// The request payload of one part; error 1000 when the part fails its checks
// (kind 1 to maxKind, reserved byte 0, size not 0, data not null).
std::vector<uint8_t> FirmwarePartPayload(const ztbidi_firmware_tag& part, uint32_t maxKind);

// Keeps the caller's array, which must stay valid until the job is built.
template <uint32_t MaxKind>
class UpdateFirmwareCommand {
 public:
  UpdateFirmwareCommand(const ztbidi_firmware_tag* parts, size_t count) : parts_(parts), count_(count) {}

  // Every part is checked before a job is returned.
  Ztq2RequestJob CreateRequest(uint32_t jobId) const;
  // The first reply 48 by the update reply rule: the download's result code.
  uint32_t ParseResponse(SequenceRef<Ztq2Job> replies) const;

 private:
  const ztbidi_firmware_tag* parts_;
  size_t count_;
};

using UpdateFirmwareZtqCommand = UpdateFirmwareCommand<8>;
using UpdateFirmwareZtq510Command = UpdateFirmwareCommand<9>;

Ztq2RequestJob CreateFirmwareJob(uint32_t jobId, const ztbidi_firmware_tag* parts, size_t count, uint32_t maxKind);
uint32_t ParseFirmwareResponse(SequenceRef<Ztq2Job> replies);

template <uint32_t MaxKind>
Ztq2RequestJob UpdateFirmwareCommand<MaxKind>::CreateRequest(uint32_t jobId) const {
  return CreateFirmwareJob(jobId, parts_, count_, MaxKind);
}

template <uint32_t MaxKind>
uint32_t UpdateFirmwareCommand<MaxKind>::ParseResponse(SequenceRef<Ztq2Job> replies) const {
  return ParseFirmwareResponse(replies);
}

}  // namespace ZtBidi::commands
