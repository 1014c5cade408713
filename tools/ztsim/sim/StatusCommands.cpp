// The status fetches: each answers with a whole status record whose byte 0
// is the result code, and the ink cartridge fetch with code and block.
#include "sim/Commands.h"
#include "sim/StatusRecords.h"

namespace ztsim {

namespace {

template <StatusKind K>
Bytes StatusReply(PrinterState& s, const Bytes&) {
  return BuildStatusRecord(K, s.statusSeed, uint8_t(s.resultCode)).bytes;
}

Bytes InkCartridgeReply(PrinterState& s, const Bytes&) { return BuildInkCartridgeReply(s.statusSeed, s.resultCode).bytes; }

template <StatusKind K>
CommandRow Row() {
  const StatusLayout& l = LayoutOf(K);
  return CommandRow{l.requestId, l.replyId, l.name, StatusReply<K>};
}

}  // namespace

const std::vector<CommandRow>& StatusCommandRows() {
  using K = StatusKind;
  static const std::vector<CommandRow> rows = {
      Row<K::Realtime>(),
      Row<K::RealtimeEx>(),
      Row<K::Live>(),
      Row<K::Ztq8Realtime>(),
      Row<K::Ztq8Live>(),
      Row<K::Ztq510Realtime>(),
      Row<K::Ztq510RealtimeEx>(),
      Row<K::Ztq510Live>(),
      Row<K::Ztq8HvRealtime>(),
      Row<K::Ztq8HvLive>(),
      Row<K::Ztq8HvEnhanceRealtime>(),
      Row<K::Ztq8HvEnhanceLive>(),
      {142, 93, "ink cartridge status", InkCartridgeReply},
  };
  return rows;
}

}  // namespace ztsim
