// Direct actions: entering maintenance mode, the carriage speed adjustment,
// emulated panel buttons, the platen unit and the start of a print.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "commands/CommandReply.h"
#include "ztbidi_types.h"

namespace ZtBidi::commands {

// On its own it asks whether the printer accepts maintenance mode now (code 0: yes).
class ExecuteMaintenanceMode : public UpdateCommand<table::ExecuteMaintenanceMode> {
 public:
  std::vector<uint8_t> CreateRequestPayload() const { return ZeroPayload(8); }
};

class ExecuteCarriageSpeedAdjustment : public UpdateCommand<table::ExecuteCarriageSpeedAdjustment> {
 public:
  explicit ExecuteCarriageSpeedAdjustment(bool reset) : reset_(reset) {}
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  bool reset_;
};

class PushButton : public UpdateCommand<table::PushButton> {
 public:
  explicit PushButton(ztbidi_push_button_t button) : button_(button) {}
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  ztbidi_push_button_t button_;
};

class AdjustPlatenHeight : public UpdateCommand<table::AdjustPlatenHeight> {
 public:
  AdjustPlatenHeight(ztbidi_platen_height_t height, ztbidi_platen_height_timing_t timing)
      : height_(height), timing_(timing) {}
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  ztbidi_platen_height_t height_;
  ztbidi_platen_height_timing_t timing_;
};

class DrivePlatenUnit : public UpdateCommand<table::DrivePlatenUnit> {
 public:
  explicit DrivePlatenUnit(ztbidi_platen_unit_operation_t operation) : operation_(operation) {}
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  ztbidi_platen_unit_operation_t operation_;
};

struct StartPrintResponse {
  uint32_t code = 0;
  uint32_t value = 0;
};

class StartPrint : public TableCommand<table::StartPrint> {
 public:
  using ResponseType = StartPrintResponse;

  // The bytes are the whole payload; they must stay valid until it is built.
  StartPrint(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // Null data with a nonzero size is error 1000.
  std::vector<uint8_t> CreateRequestPayload() const;
  // At least 16 bytes; code from bytes 0-3, value from bytes 4-7.
  ResponseType ParseResponse(SequenceRef<uint8_t> reply) const;

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace ZtBidi::commands
