// The operations of one printer on its print channel (USB, or the TCP job
// port). Every call is one exchange on a fresh connection: one request job,
// its reply jobs, the connection closed, the printer's reply code checked.
// Failures are thrown as ZtBidi::Error (or the JSON library's error for a
// printer text that is not UTF-8).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "DateTime.h"
#include "EepromBlockData.h"
#include "ModelCode.h"
#include "Printer.h"
#include "commands/CommandTypes.h"
#include "commands/EepromJob.h"
#include "ztbidi_types.h"

namespace ZtBidi {

// Log bytes as they arrive; the pointer is valid during the call only.
using DataCallback = std::function<bool(const uint8_t* data, size_t size)>;

// The steady clock in nanoseconds; tests give their own.
using SteadyClockNow = std::chrono::nanoseconds (*)();
std::chrono::nanoseconds SteadyNow();

// The job id of a request: the steady clock in 10-ms units, modulo 0xFFFFFFFF.
uint32_t JobIdFromSteadyTime(std::chrono::nanoseconds t);

class Bidi {
 public:
  using Resolution = commands::Resolution;
  using PrintHead = commands::PrintHead;
  using PrintHeadIndex = commands::PrintHeadIndex;

  // The printer must outlive the object.
  explicit Bidi(const Printer& printer, SteadyClockNow now = SteadyNow) : printer_(&printer), now_(now) {}

  // Maintenance mode alone: returns when the printer accepts it.
  void ExecuteMaintenanceMode() const;
  // The queue driver's model and the model the printer reports; {0, 0} for a
  // printer opened by address.
  DeviceInfo GetDeviceInfo() const;

  // Status records as JSON, and the same replies as bytes.
  std::string FetchRealtimeStatus() const;
  std::string FetchRealtimeStatusEx() const;
  std::string FetchRealtimeStatusZtq8() const;
  std::string FetchRealtimeStatusZtq8Hv() const;
  std::string FetchRealtimeStatusZtq8HvEnhance() const;
  std::string FetchRealtimeStatusZtq510() const;
  std::string FetchRealtimeStatusZtq510Ex() const;
  std::string FetchLiveStatus() const;
  std::string FetchLiveStatusZtq8() const;
  std::string FetchLiveStatusZtq8Hv() const;
  std::string FetchLiveStatusZtq8HvEnhance() const;
  std::string FetchLiveStatusZtq510() const;
  std::vector<uint8_t> FetchRealtimeStatusRaw() const;
  std::vector<uint8_t> FetchRealtimeStatusExRaw() const;
  std::vector<uint8_t> FetchRealtimeStatusZtq8Raw() const;
  std::vector<uint8_t> FetchRealtimeStatusZtq8HvRaw() const;
  std::vector<uint8_t> FetchRealtimeStatusZtq8HvEnhanceRaw() const;
  std::vector<uint8_t> FetchRealtimeStatusZtq510Raw() const;
  std::vector<uint8_t> FetchRealtimeStatusZtq510ExRaw() const;
  std::vector<uint8_t> FetchLiveStatusRaw() const;
  std::vector<uint8_t> FetchLiveStatusZtq8Raw() const;
  std::vector<uint8_t> FetchLiveStatusZtq8HvRaw() const;
  std::vector<uint8_t> FetchLiveStatusZtq8HvEnhanceRaw() const;
  std::vector<uint8_t> FetchLiveStatusZtq510Raw() const;

  // Identity, versions, clock, schedules and network settings.
  std::string FetchPrinterStatus() const;
  std::string FetchFirmwareVersion() const;
  std::string FetchFirmwareVersionForZtq8() const;
  std::string FetchFirmwareVersionForZtq510() const;
  std::string FetchIdentifiers() const;
  std::string FetchSerialNumber() const;  // plain text
  std::string FetchInkVersions() const;   // [n, n, ...]
  std::vector<uint8_t> FetchInkVersionsRaw() const;
  std::string FetchLocalTime() const;
  std::string FetchCirculationSchedule() const;
  std::string FetchHumidifySchedule() const;
  ztbidi_humidify_extension_t FetchHumidifyExtension() const;
  ztbidi_ip_address_configuration_t FetchIpAddressConfiguration() const;
  std::string FetchHostName() const;  // the 32-byte field, zero bytes kept

  // Maintenance settings and actions; each asks for maintenance mode first.
  void UpdateLocalTime(time_t time) const;
  void UpdateCirculationSchedule(const ztbidi_circulation_schedule_tag& schedule) const;
  void UpdateHumidifySchedule(const ztbidi_humidify_schedule_tag& schedule) const;
  void UpdateHumidifyExtension(ztbidi_humidify_extension_t value) const;
  void UpdateIpAddressConfiguration(ztbidi_ip_address_configuration_t value) const;
  void UpdateIpv4Address(const ztbidi_ipv4_address_set_tag& addresses) const;
  void UpdateHostName(std::string_view name) const;
  void UpdatePrintHeadSeialNumber(ztbidi_print_head_t head, std::string_view serial) const;
  void UpdatePrintHeadSeialNumberWithIndex(PrintHead head, PrintHeadIndex index, std::string_view serial) const;
  void UpdateVRating(ztbidi_print_head_t head, uint32_t rating) const;
  void UpdateVRatingWithIndex(PrintHead head, PrintHeadIndex index, uint32_t rating) const;
  void UpdateVRatingWithIndexZtq510(PrintHead head, PrintHeadIndex index, uint32_t rating) const;
  void UpdateVRatingAdjustment(PrintHead head, int8_t value, int8_t reversal) const;
  void ResetVRatingAdjustment(PrintHead head) const;
  void UpdateColorFiringAdjustment(Resolution resolution, int8_t a, int8_t b, int8_t c, int8_t d) const;
  void UpdateWhiteFiringAdjustment(Resolution resolution, int8_t a, int8_t b, int8_t c, int8_t d) const;
  void ResetColorFiringAdjustment(Resolution resolution) const;
  void ResetWhiteFiringAdjustment(Resolution resolution) const;
  void UpdateColorFiringAdjustmentWithIndex(Resolution resolution, PrintHeadIndex index, int8_t a, int8_t b, int8_t c,
                                            int8_t d) const;
  void UpdateWhiteFiringAdjustmentWithIndex(Resolution resolution, PrintHeadIndex index, int8_t a, int8_t b, int8_t c,
                                            int8_t d) const;
  void UpdateSpecialFiringAdjustmentWithIndex(Resolution resolution, PrintHeadIndex index, int8_t a, int8_t b, int8_t c,
                                              int8_t d) const;
  void ResetColorFiringAdjustmentWithIndex(Resolution resolution, PrintHeadIndex index) const;
  void ResetWhiteFiringAdjustmentWithIndex(Resolution resolution, PrintHeadIndex index) const;
  void ResetSpecialFiringAdjustmentWithIndex(Resolution resolution, PrintHeadIndex index) const;
  void UpdateWhiteColorAlignment(Resolution resolution, int8_t tate, int8_t yoko) const;
  void ResetWhiteColorAlignment(Resolution resolution) const;
  void UpdateWhiteSpecialAlignment(Resolution resolution, int8_t tate, int8_t yoko) const;
  void ResetWhiteSpecialAlignment(Resolution resolution) const;
  void UpdateColorHeadsAlignment(Resolution resolution, int8_t value) const;
  void UpdateWhiteHeadsAlignment(Resolution resolution, int8_t value) const;
  void UpdateSpecialHeadsAlignment(Resolution resolution, int8_t value) const;
  void ResetColorHeadsAlignment(Resolution resolution) const;
  void ResetWhiteHeadsAlignment(Resolution resolution) const;
  void ResetSpecialHeadsAlignment(Resolution resolution) const;
  void ExecuteCarriageSpeedAdjustment(bool flag) const;
  void UpdateCarriageRoundTripMisalignmentCorrection(int8_t rvs, int8_t fwd) const;
  void ResetCarriageRoundTripMisalignmentCorrection() const;
  void UpdateBeltPitchPrintHeadLengthCorrection(int8_t a, int8_t b, int8_t c, int8_t d) const;
  void UpdateBeltPitchPrintHeadLengthCorrectionQuendar(int8_t a, int8_t b, int8_t c, int8_t d) const;
  void UpdateBeltPitchPrintHeadLengthCorrectionQuendar() const;  // the reset
  void UpdateBeltPitchPrintHeadLengthCorrectionZtq510(int8_t a, int8_t b, int8_t c, int8_t d, int8_t e, int8_t f,
                                                      int8_t g, int8_t h) const;
  void ResetBeltPitchPrintHeadLengthCorrectionZtq510() const;
  void EmulatePressingPushButton(ztbidi_push_button_t button) const;
  void AdjustPlatenHeight(ztbidi_platen_height_t height, ztbidi_platen_height_timing_t timing) const;
  void DrivePlatenUnit(ztbidi_platen_unit_operation_t operation) const;
  // The bytes are the request payload; returns the second word of the reply.
  uint32_t StartPrint(const uint8_t* data, size_t size) const;

  // Logs, handed to the callback piece by piece while they are read.
  void FetchLog(const DataCallback& callback) const;
  // kind: the reply command id that carries the parts log (97 or 112).
  std::string FetchPartsLogGeneric(uint32_t kind, SystemTimePoint since, uint32_t size,
                                   const DataCallback& callback) const;
  std::string FetchPartsLog(SystemTimePoint since, uint32_t size, const DataCallback& callback) const;
  std::string FetchPartsLogCommon(SystemTimePoint since, uint32_t size, const DataCallback& callback) const;

  // Operations whose command classes build their own jobs.
  std::vector<EepromBlockInfo> ListEepromBlocks() const;
  commands::LoadEepromBlockDataResponse LoadEepromBlockData(uint32_t block) const;
  void StoreEepromBlockData(const EepromBlockData& data) const;
  // The parts and their data must stay valid until the call returns.
  void UpdateFirmware(const ztbidi_firmware_tag* parts, size_t count) const;
  void UpdateFirmwareZtq510(const ztbidi_firmware_tag* parts, size_t count) const;
  void UpdatePolyesterPrintingExpirationTime(SystemTimePoint first, SystemTimePoint second) const;
  std::string FetchPolyesterPrintingExpirationTime() const;
  std::string FetchInkCartridgeStatus() const;
  std::string FetchStatus() const;
  // A command by id with the payload of a file of hexadecimal bytes (path may
  // be null); every reply comes back as a text dump.
  std::string TryNewCommand(uint16_t id, bool maintenance, bool expectsReply, const char* path) const;

 private:
  const Printer* printer_;
  SteadyClockNow now_;
};

}  // namespace ZtBidi
