// Firing adjustments of a head group, with or without a head index. The
// values go to the printer unchecked.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "commands/CommandReply.h"
#include "commands/CommandTypes.h"

namespace ZtBidi::commands {

class UpdateFiringAdjustment : public UpdateCommand<table::UpdateFiringAdjustment> {
 public:
  UpdateFiringAdjustment(Resolution resolution, PrintHead head, std::array<uint8_t, 4> values)
      : resolution_(resolution), head_(head), mode_(0), values_(values) {}
  UpdateFiringAdjustment(Resolution resolution, PrintHead head)
      : resolution_(resolution), head_(head), mode_(1), values_{} {}

  // resolution, head, mode, the four values.
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  Resolution resolution_;
  PrintHead head_;
  uint8_t mode_;
  std::array<uint8_t, 4> values_;
};

class UpdateFiringAdjustmentWithIndex : public UpdateCommand<table::UpdateFiringAdjustmentWithIndex> {
 public:
  UpdateFiringAdjustmentWithIndex(Resolution resolution, PrintHead head, PrintHeadIndex index,
                                  std::array<uint8_t, 4> values)
      : resolution_(resolution), head_(head), index_(index), mode_(0), values_(values) {}
  UpdateFiringAdjustmentWithIndex(Resolution resolution, PrintHead head, PrintHeadIndex index)
      : resolution_(resolution), head_(head), index_(index), mode_(1), values_{} {}

  // resolution, head, index, mode, the four values.
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  Resolution resolution_;
  PrintHead head_;
  PrintHeadIndex index_;
  uint8_t mode_;
  std::array<uint8_t, 4> values_;
};

}  // namespace ZtBidi::commands
