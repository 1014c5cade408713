#include "sim/Commands.h"

namespace ztsim {

Bytes ResultReply(const PrinterState& state, size_t size) {
  Bytes b;
  Put32(b, state.resultCode);
  b.resize(size < 4 ? 4 : size, 0);
  return b;
}

namespace {

Bytes Update16(PrinterState& s, const Bytes&) { return ResultReply(s, 16); }

Bytes EnterMaintenance(PrinterState& s, const Bytes&) {
  s.maintenanceMode = true;
  return ResultReply(s, 16);
}

Bytes LoadEepromBlock(PrinterState& s, const Bytes& request) {
  // Echo the block number so a test can tell replies apart.
  Bytes b = ResultReply(s, 8);
  b.insert(b.end(), request.begin(), request.begin() + (request.size() < 4 ? long(request.size()) : 4));
  return b;
}

}  // namespace

const std::vector<CommandRow>& CommandTable() {
  static const std::vector<CommandRow> table = [] {
    std::vector<CommandRow> rows = {
        {22, 48, "maintenance mode", EnterMaintenance},
        {23, 9, "store EEPROM block", Update16},
        {28, 7, "load EEPROM block", LoadEepromBlock},
        {35, 6, "fetch log", Update16},
        {85, 38, "list EEPROM blocks", Update16},
    };
    const auto& more = PrinterCommandRows();
    rows.insert(rows.end(), more.begin(), more.end());
    rows.insert(rows.end(), StatusCommandRows().begin(), StatusCommandRows().end());
    return rows;
  }();
  return table;
}

const CommandRow* FindCommand(uint16_t requestId) {
  for (const auto& row : CommandTable())
    if (row.requestId == requestId) return &row;
  return nullptr;
}

}  // namespace ztsim
