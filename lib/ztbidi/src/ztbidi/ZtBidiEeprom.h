// An EEPROM block record handed to the caller: the public fields, then the
// storage its data pointer refers to, freed together.
#pragma once

#include <memory>

#include "ztbidi.h"

namespace ZtBidi::capi {

struct OwnedEepromBlock : ztbidi_eeprom_block_data_tag {
  std::unique_ptr<uint8_t[]> storage;
};

}  // namespace ZtBidi::capi
