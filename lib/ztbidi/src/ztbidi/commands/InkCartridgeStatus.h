// The six ink positions of a printer: the 20-byte cartridge entry, the
// 120-byte cartridge block, and the fetch over the print channel
// (request 142, reply 93).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include <nlohmann/json_fwd.hpp>

#include "ByteUtils.h"
#include "SequenceRef.h"
#include "Ztq2Job.h"

namespace ZtBidi::commands {

enum class InkPouchStatus : uint32_t {
  Normal = 0,
  MaintenanceSolutionPouch = 1,
  FilterPouch = 2,
  Error = 3,
  BulkPouchLifeIsOver = 4,
};

enum class InkPouchCapacity : uint32_t {
  Pouch200cc = 1,
  Pouch500cc = 2,
  Pouch700cc = 3,
  Bulk10l = 4,
  Bulk60l = 5,
  Bottle2l = 6,
  Bottle20l = 7,
  Pouch350cc = 8,
};

struct InkCartridgeStatus {
  bool exists = false;
  InkPouchStatus status = InkPouchStatus::Normal;
  InkPouchCapacity capacity = InkPouchCapacity(0);
  uint64_t remain = 0;
};

struct CmykWhiteInkCartridgeStatus {
  InkCartridgeStatus cyan;
  InkCartridgeStatus magenta;
  InkCartridgeStatus yellow;
  InkCartridgeStatus black;
  InkCartridgeStatus white12;
  InkCartridgeStatus white34;
};

constexpr size_t kInkCartridgeEntrySize = 20;
constexpr size_t kInkCartridgeBlockSize = 120;

// Decodes the entry at first; every read stays before last, and a member
// whose bytes are not all there stays zero.
template <typename It>
InkCartridgeStatus ParseInkCartridgeStatus(It first, It last) {
  InkCartridgeStatus out;
  const auto size = static_cast<int64_t>(std::distance(first, last));
  auto has = [size](int64_t offset, int64_t width) { return size >= offset + width; };
  uint32_t word = 0;
  if (has(0, 4)) {
    ReadBytesAs(first, last, word);
    out.exists = word != 0;
  }
  if (has(4, 4)) {
    ReadBytesAs(std::next(first, 4), last, word);
    out.status = InkPouchStatus(word);
  }
  if (has(8, 4)) {
    ReadBytesAs(std::next(first, 8), last, word);
    out.capacity = InkPouchCapacity(word);
  }
  if (has(12, 8)) ReadBytesAs(std::next(first, 12), last, out.remain);
  return out;
}

extern template InkCartridgeStatus ParseInkCartridgeStatus<const uint8_t*>(const uint8_t*, const uint8_t*);

// The block placed by position: black, yellow, cyan, magenta, white12,
// white34, each entry bounded by the end of `last`.
CmykWhiteInkCartridgeStatus ParseInkCartridgeBlock(const uint8_t* first, const uint8_t* last);

// The block at payload offset 4, bounded by the end of the payload; the
// result code in front of it is not looked at.
CmykWhiteInkCartridgeStatus ParseInkCartridgeStatusResponse(SequenceRef<uint8_t> payload);

class FetchInkCartridgeStatus {
 public:
  static constexpr uint16_t kResponseId = 93;
  static constexpr size_t kMinimumReply = 124;

  struct Response {
    uint32_t resultCode = 0;
    CmykWhiteInkCartridgeStatus cartridges;
  };

  static Ztq2RequestJob CreateJob(uint32_t jobId);
  // The first reply command 93 of the replies; missing or shorter than 124
  // bytes: error 1006.
  static Response ParseResponse(const SequenceRef<Ztq2Job>& replies);
};

// A value without a word becomes the empty string.
void to_json(nlohmann::json& j, const InkPouchStatus& v);
void to_json(nlohmann::json& j, const InkPouchCapacity& v);
void to_json(nlohmann::json& j, const InkCartridgeStatus& v);
void to_json(nlohmann::json& j, const CmykWhiteInkCartridgeStatus& v);

}  // namespace ZtBidi::commands
