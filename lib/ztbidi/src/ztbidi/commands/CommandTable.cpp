/*
 * Builds the array of all table rows once, on the first call, by expanding the table macro into
 * its constants.
 */
#include "commands/CommandTable.h"

namespace ZtBidi::commands {

const std::array<CommandTableRow, kCommandTableSize>& CommandTable() {
#define ZTBIDI_TABLE_ENTRY(name, ...) table::name,
  static const std::array<CommandTableRow, kCommandTableSize> rows{{ZTBIDI_COMMAND_TABLE(ZTBIDI_TABLE_ENTRY)}};
#undef ZTBIDI_TABLE_ENTRY
  return rows;
}

}  // namespace ZtBidi::commands
