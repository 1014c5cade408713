// Platen-roll and belt corrections: the carriage's round-trip misalignment
// and the belt pitch against the print-head length. Values go unchecked.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "commands/CommandReply.h"

namespace ZtBidi::commands {

class UpdateCarriageRoundTripMisalignmentCorrection
    : public UpdateCommand<table::UpdateCarriageRoundTripMisalignmentCorrection> {
 public:
  UpdateCarriageRoundTripMisalignmentCorrection(int8_t a, int8_t b) : mode_(0), a_(a), b_(b) {}
  UpdateCarriageRoundTripMisalignmentCorrection() : mode_(1), a_(0), b_(0) {}

  // mode, a, b.
  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  uint8_t mode_;
  int8_t a_;
  int8_t b_;
};

// No reset form: the four values alone.
class UpdateBeltPitchPrintHeadLengthCorrection : public UpdateCommand<table::UpdateBeltPitchPrintHeadLengthCorrection> {
 public:
  explicit UpdateBeltPitchPrintHeadLengthCorrection(std::array<int8_t, 4> values) : values_(values) {}

  std::vector<uint8_t> CreateRequestPayload() const;

 private:
  std::array<int8_t, 4> values_;
};

// Mode, then N values, in a payload of Size bytes.
template <const CommandTableRow& Row, size_t N, size_t Size>
class BeltPitchCorrection : public UpdateCommand<Row> {
 public:
  explicit BeltPitchCorrection(std::array<int8_t, N> values) : mode_(0), values_(values) {}
  BeltPitchCorrection() : mode_(1), values_{} {}

  std::vector<uint8_t> CreateRequestPayload() const {
    std::vector<uint8_t> p = ZeroPayload(Size);
    p[0] = mode_;
    for (size_t i = 0; i < N; ++i) p[1 + i] = static_cast<uint8_t>(values_[i]);
    return p;
  }

 private:
  uint8_t mode_;
  std::array<int8_t, N> values_;
};

class UpdateBeltPitchPrintHeadLengthCorrectionQuendar
    : public BeltPitchCorrection<table::UpdateBeltPitchPrintHeadLengthCorrectionQuendar, 4, 8> {
 public:
  using BeltPitchCorrection::BeltPitchCorrection;
};

class UpdateBeltPitchPrintHeadLengthCorrectionZtq510
    : public BeltPitchCorrection<table::UpdateBeltPitchPrintHeadLengthCorrectionZtq510, 8, 16> {
 public:
  using BeltPitchCorrection::BeltPitchCorrection;
};

}  // namespace ZtBidi::commands
