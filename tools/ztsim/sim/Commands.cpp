/*
 * Builds the job port's command table once, on first call: the local maintenance row, then the
 * printer, status and job rows in that order. FindCommand scans it front to back, so if two lists
 * share a request id, the earlier row wins.
 */
#include "sim/Commands.h"

namespace ztsim {

// The result word comes first, then zero bytes up to size. A size below 4 still yields the whole
// word; ResultReply(s, 16) is the word plus 12 zeros.
Bytes ResultReply(const PrinterState& state, size_t size) {
  Bytes b;
  Put32(b, state.resultCode);
  b.resize(size < 4 ? 4 : size, 0);
  return b;
}

namespace {

Bytes EnterMaintenance(PrinterState& s, const Bytes&) {
  s.maintenanceMode = true;
  return ResultReply(s, 16);
}

}  // namespace

const std::vector<CommandRow>& CommandTable() {
  static const std::vector<CommandRow> table = [] {
    std::vector<CommandRow> rows = {
        {22, 48, "maintenance mode", EnterMaintenance},
    };
    const auto& more = PrinterCommandRows();
    rows.insert(rows.end(), more.begin(), more.end());
    rows.insert(rows.end(), StatusCommandRows().begin(), StatusCommandRows().end());
    const auto& jobs = JobCommandRows();
    rows.insert(rows.end(), jobs.begin(), jobs.end());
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
