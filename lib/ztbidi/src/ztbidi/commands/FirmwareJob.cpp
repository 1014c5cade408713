/*
 * Turns firmware parts into one control job. Each part is checked and framed as kind, reserved
 * byte, size, version, data and a word checksum. The job's reply is read by the update reply rule.
 */
#include "commands/FirmwareJob.h"

#include <algorithm>

#include "ByteUtils.h"
#include "Error.h"
#include "commands/CommandJob.h"
#include "commands/CommandReply.h"
#include "commands/ControlJob.h"
#include "commands/WordSum.h"

namespace ZtBidi::commands {

std::vector<uint8_t> FirmwarePartPayload(const ztbidi_firmware_tag& part, uint32_t maxKind) {
  Error::VerifyArgument(part.kind >= 1 && part.kind <= maxKind);
  Error::VerifyArgument(part.reserved == 0);
  Error::VerifyArgument(part.size != 0 && part.data != nullptr);
  // Example: a 100-byte part gives a 116-byte payload. The size goes in bytes 4-7, the version in
  // 8-11, the data in 12-111 and the checksum in 112-115; bytes 2 and 3 are not written.
  std::vector<uint8_t> payload(size_t(part.size) + kFirmwarePartOverhead, 0);
  payload[0] = static_cast<uint8_t>(part.kind);
  payload[1] = part.reserved;
  PutU32(&payload[4], part.size);
  PutU32(&payload[8], part.version);
  std::copy_n(part.data, part.size, payload.begin() + 12);
  PutU32(&payload[12 + size_t(part.size)], CheckSum(part.data, part.size));
  return payload;
}

Ztq2RequestJob CreateFirmwareJob(uint32_t jobId, const ztbidi_firmware_tag* parts, size_t count, uint32_t maxKind) {
  // A null array is accepted only with zero parts, which gives a job holding just the
  // maintenance-mode request.
  Error::VerifyArgument(parts != nullptr || count == 0);
  Ztq2RequestJob job;
  job.start = JobStartForControlJob(jobId);
  job.commands.push_back(MaintenanceModeRequest());
  // The printer does not answer the parts: only request 22 expects a reply.
  for (size_t i = 0; i < count; ++i)
    job.commands.push_back(RequestCommand{Command{kFirmwarePartRequestId, FirmwarePartPayload(parts[i], maxKind)}, 0});
  job.end = JobEndForControlJob(jobId);
  return job;
}

uint32_t ParseFirmwareResponse(SequenceRef<Ztq2Job> replies) {
  return ParseUpdateResponse(FindResponsePayload(replies, kFirmwareReplyId), 16);
}

}  // namespace ZtBidi::commands
