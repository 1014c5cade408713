/*
 * Requests the parts log since a point in time and streams its one long reply.
 * FetchPartsLogResponseParser gathers the first 36 bytes of reply data into header_ and decodes
 * them with ParsePartsLogPayload. It passes every later byte to the sink and counts it in
 * log_size. Pieces may split the header anywhere. A null data pointer marks the end of a reply
 * command's payload and is forwarded to the sink only after the header is whole.
 */
#include "commands/PartsLogJob.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "ByteUtils.h"
#include "Error.h"
#include "commands/ControlJob.h"

namespace ZtBidi::commands {

RequestCommand FetchPartsLogRequest(int32_t printerClock, uint32_t size) {
  std::vector<uint8_t> payload(8, 0);
  // A time before 2000 goes out as its 32-bit two's complement.
  PutU32(&payload[0], static_cast<uint32_t>(printerClock));
  PutU32(&payload[4], size);
  // The trailing 1 is the number of replies this request expects.
  return RequestCommand{Command{kPartsLogRequestId, std::move(payload)}, 1};
}

Ztq2RequestJob FetchPartsLog::CreateJob(uint32_t jobId, SystemTimePoint since, uint32_t size) {
  Ztq2RequestJob job;
  job.start = JobStartForControlJob(jobId);
  job.commands.push_back(FetchPartsLogRequest(convert_to_printer_clock_from_system_clock(since), size));
  job.end = JobEndForControlJob(jobId);
  return job;
}

FetchPartsLogResponse ParsePartsLogPayload(SequenceRef<uint8_t> header) {
  Error::VerifyResponse(header.size() >= 4);
  FetchPartsLogResponse r;
  r.code = GetU32(header.data());
  // A nonzero code ends parsing: only the code is set, and the 36-byte minimum is not required.
  if (r.code != 0) return r;
  Error::VerifyResponse(header.size() >= kPartsLogHeaderSize);
  // Bytes 22-23, between the two fields, are not read.
  r.payload.digits_18_code = to_str(header.substr(4, 18));
  r.payload.serial_number = to_str(header.substr(24, 12));
  return r;
}

bool FetchPartsLogResponseParser::OnResponsePayload(uint32_t id, const uint8_t* data, size_t size) {
  // Replies with other ids, and everything after a nonzero code, are passed over and reported as
  // success.
  if (id != responseId_ || response_.code != 0) return true;
  if (data == nullptr) {
    if (headerComplete_) return sink_(nullptr, size);
    // The reply ended before 36 bytes, so the short header is parsed as it is. This fails unless
    // it holds at least a 4-byte nonzero code.
    response_ = ParsePartsLogPayload(SequenceRef<uint8_t>(header_.data(), headerFill_));
    return true;
  }
  if (!headerComplete_) {
    // Example: pieces of 20 and then 30 bytes. The first is buffered whole; the second gives 16 to
    // the header and its last 14 go to the sink.
    const size_t take = std::min(size, kPartsLogHeaderSize - headerFill_);
    std::copy_n(data, take, header_.begin() + headerFill_);
    headerFill_ += take;
    if (headerFill_ < kPartsLogHeaderSize) return true;
    response_ = ParsePartsLogPayload(SequenceRef<uint8_t>(header_.data(), headerFill_));
    response_.payload.log_size = 0;
    headerComplete_ = true;
    // The rest of the piece is log data, unless the header carried a code.
    return OnResponsePayload(id, data + take, size - take);
  }
  // An empty remainder after the header is not passed to the sink.
  if (size == 0) return true;
  response_.payload.log_size += size;
  return sink_(data, size);
}

void to_json(nlohmann::json& j, const PartsLog& log) {
  j = nlohmann::json{
      {"digits_18_code", log.digits_18_code}, {"log_size", log.log_size}, {"serial_number", log.serial_number}};
}

}  // namespace ZtBidi::commands
