// V-ratings of the heads (the drive voltage rank) and their adjustment.
#pragma once

#include <cstdint>
#include <vector>

#include "commands/CommandReply.h"
#include "commands/CommandTypes.h"
#include "ztbidi_types.h"

namespace ZtBidi::commands {

class UpdateVRating : public UpdateCommand<table::UpdateVRating> {
 public:
  UpdateVRating(ztbidi_print_head_t head, uint32_t rating) : head_(head), rating_(rating) {}

  // head, rating (32-bit each); head < 2 and rating < 18 else error 1000.
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  ztbidi_print_head_t head_;
  uint32_t rating_;
};

// head, index, rating (32-bit each); head < 3, index < 2, rating below the limit.
template <const CommandTableRow& Row, uint32_t RatingLimit>
class VRatingWithIndex : public UpdateCommand<Row> {
 public:
  VRatingWithIndex(PrintHead head, PrintHeadIndex index, uint32_t rating)
      : head_(head), index_(index), rating_(rating) {}

  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  PrintHead head_;
  PrintHeadIndex index_;
  uint32_t rating_;
};

class UpdateVRatingWithIndex : public VRatingWithIndex<table::UpdateVRatingWithIndex, 18> {
 public:
  using VRatingWithIndex::VRatingWithIndex;
};

// The ZTQ510's heads have a wider range of ratings.
class UpdateVRatingWithIndexZtq510 : public VRatingWithIndex<table::UpdateVRatingWithIndexZtq510, 51> {
 public:
  using VRatingWithIndex::VRatingWithIndex;
};

extern template class VRatingWithIndex<table::UpdateVRatingWithIndex, 18>;
extern template class VRatingWithIndex<table::UpdateVRatingWithIndexZtq510, 51>;

class UpdateVRatingAdjustment : public UpdateCommand<table::UpdateVRatingAdjustment> {
 public:
  UpdateVRatingAdjustment(PrintHead head, uint8_t a, uint8_t b) : head_(head), mode_(0), a_(a), b_(b) {}
  explicit UpdateVRatingAdjustment(PrintHead head) : head_(head), mode_(1), a_(0), b_(0) {}

  // head, mode, a, b; unchecked.
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  PrintHead head_;
  uint8_t mode_;
  uint8_t a_;
  uint8_t b_;
};

}  // namespace ZtBidi::commands
