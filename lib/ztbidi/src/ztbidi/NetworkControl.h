// The operations a printer also answers on its network control port: the
// status records of every model family, ink versions, ink cartridges, the
// parts log and a free test command. Each call is one exchange on a fresh
// connection and throws ZtBidi::Error on failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Bidi.h"
#include "DateTime.h"
#include "NetworkControlClient.h"
#include "Printer.h"

namespace ZtBidi {

class NetworkControl {
 public:
  // The printer must outlive the object.
  explicit NetworkControl(const Printer& printer) : printer_(&printer) {}

  // Compact JSON of the decoded record; 1006 when the reply is not the
  // record's or too short for it. No reply code is looked at.
  std::string FetchRealtimeStatus() const;
  std::string FetchRealtimeStatusEx() const;
  std::string FetchRealtimeStatusZtq8() const;
  std::string FetchRealtimeStatusZtq8Hv() const;
  std::string FetchRealtimeStatusZtq8HvEnhance() const;
  std::string FetchRealtimeStatusZtq8HvEnhanceEx() const;
  std::string FetchRealtimeStatusZtq510() const;
  std::string FetchRealtimeStatusZtq510Ex() const;
  std::string FetchLiveStatus() const;
  std::string FetchLiveStatusZtq8() const;
  std::string FetchLiveStatusZtq8Hv() const;
  std::string FetchLiveStatusZtq8HvEnhance() const;
  std::string FetchLiveStatusZtq510() const;

  // The reply's payload as it came, however short.
  std::vector<uint8_t> FetchRealtimeStatusRaw() const;
  std::vector<uint8_t> FetchRealtimeStatusExRaw() const;
  std::vector<uint8_t> FetchRealtimeStatusZtq8Raw() const;
  std::vector<uint8_t> FetchRealtimeStatusZtq8HvRaw() const;
  std::vector<uint8_t> FetchRealtimeStatusZtq8HvEnhanceRaw() const;
  std::vector<uint8_t> FetchRealtimeStatusZtq8HvEnhanceExRaw() const;
  std::vector<uint8_t> FetchRealtimeStatusZtq510Raw() const;
  std::vector<uint8_t> FetchRealtimeStatusZtq510ExRaw() const;
  std::vector<uint8_t> FetchLiveStatusRaw() const;
  std::vector<uint8_t> FetchLiveStatusZtq8Raw() const;
  std::vector<uint8_t> FetchLiveStatusZtq8HvRaw() const;
  std::vector<uint8_t> FetchLiveStatusZtq8HvEnhanceRaw() const;
  std::vector<uint8_t> FetchLiveStatusZtq510Raw() const;

  // A JSON array of the version bytes; the raw form the bytes themselves.
  std::string FetchInkVersions() const;
  std::vector<uint8_t> FetchInkVersionsRaw() const;
  std::string FetchInkCartridgeStatus() const;

  // The log data goes to the callback as it arrives (its result is not
  // used), ending with a call without data; returns the parts-log JSON.
  // A nonzero code in the reply's head is thrown as that code; no callback
  // is 1000, before the printer is contacted.
  std::string FetchPartsLog(SystemTimePoint since, uint32_t size, const DataCallback& callback) const;

  // The reply to any command, payload from a hex text file (may be null).
  std::string TryNewCommand(uint16_t command, const char* payloadFile) const;

 private:
  const Printer* printer_;
};

}  // namespace ZtBidi
