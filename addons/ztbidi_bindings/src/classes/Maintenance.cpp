/*
 * Loads one EEPROM block record through the library with the printer handle, and hands that record
 * back to the library's free function when the object is destroyed.
 */
#include "Maintenance.h"

#include <cstring>

#include "Library.h"

namespace ztbidi_bindings {

LoadedBlock::LoadedBlock(c_api::printer_tag *handle, uint32_t block, c_api::error_record *err)
    : free_(bound<Free>("ztbidi_free_eeprom_block_data"))
{
    using Load = EepromBlockRecord *(*)(c_api::printer_tag *, uint32_t, c_api::error_record *);
    record_ = bound<Load>("ztbidi_load_eeprom_block_data")(handle, block, err);
}

LoadedBlock::~LoadedBlock()
{
    free_(record_);
}

} // namespace ztbidi_bindings
