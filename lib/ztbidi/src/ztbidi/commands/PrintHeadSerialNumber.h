// Serial numbers of the print heads: an 8-byte text field on the printer.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "commands/CommandReply.h"
#include "commands/CommandTypes.h"
#include "ztbidi_types.h"

namespace ZtBidi::commands {

constexpr size_t kSerialNumberField = 8;

// The serial's bytes from the first, zero-filled; longer than the field is error 1000.
void PutSerialNumberField(std::string_view serial, uint8_t* field);

class UpdatePrintHeadSeialNumber : public UpdateCommand<table::UpdatePrintHeadSeialNumber> {
 public:
  // The view must stay valid until the payload is built.
  UpdatePrintHeadSeialNumber(ztbidi_print_head_t head, std::string_view serial) : head_(head), serial_(serial) {}

  // head (32-bit), serial field; head < 2 else error 1000.
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  ztbidi_print_head_t head_;
  std::string_view serial_;
};

class UpdatePrintHeadSeialNumberWithIndex : public UpdateCommand<table::UpdatePrintHeadSeialNumberWithIndex> {
 public:
  UpdatePrintHeadSeialNumberWithIndex(PrintHead head, PrintHeadIndex index, std::string_view serial)
      : head_(head), index_(index), serial_(serial) {}

  // head, index (32-bit each), serial field; head < 3, index < 2 else error 1000.
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  PrintHead head_;
  PrintHeadIndex index_;
  std::string_view serial_;
};

}  // namespace ZtBidi::commands
