// Alignment between head groups: within one group, white to colour and
// white to special. A "reset" constructor asks the printer for its default.
#pragma once

#include <cstdint>
#include <vector>

#include "commands/CommandReply.h"
#include "commands/CommandTypes.h"

namespace ZtBidi::commands {

class UpdateSameHeadsAlignment : public UpdateCommand<table::UpdateSameHeadsAlignment> {
 public:
  UpdateSameHeadsAlignment(Resolution resolution, PrintHead head, int8_t value)
      : resolution_(resolution), head_(head), mode_(0), value_(value) {}
  UpdateSameHeadsAlignment(Resolution resolution, PrintHead head)
      : resolution_(resolution), head_(head), mode_(1), value_(0) {}

  // resolution, head, mode, value; resolution < 2 and head < 3 else error 1000.
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  Resolution resolution_;
  PrintHead head_;
  uint8_t mode_;
  int8_t value_;
};

// The two white alignments share one layout: resolution, mode, a, b.
template <const CommandTableRow& Row>
class WhiteAlignment : public UpdateCommand<Row> {
 public:
  WhiteAlignment(Resolution resolution, int8_t a, int8_t b) : resolution_(resolution), mode_(0), a_(a), b_(b) {}
  explicit WhiteAlignment(Resolution resolution) : resolution_(resolution), mode_(1), a_(0), b_(0) {}

  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  Resolution resolution_;
  uint8_t mode_;
  int8_t a_;
  int8_t b_;
};

class UpdateWhiteColorAlignment : public WhiteAlignment<table::UpdateWhiteColorAlignment> {
 public:
  using WhiteAlignment::WhiteAlignment;
};

class UpdateWhiteSpecialAlignment : public WhiteAlignment<table::UpdateWhiteSpecialAlignment> {
 public:
  using WhiteAlignment::WhiteAlignment;
};

extern template class WhiteAlignment<table::UpdateWhiteColorAlignment>;
extern template class WhiteAlignment<table::UpdateWhiteSpecialAlignment>;

}  // namespace ZtBidi::commands
