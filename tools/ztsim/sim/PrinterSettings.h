// What the simulated printer reports about itself and keeps of the settings
// that the maintenance, settings and information commands change.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/Wire.h"

namespace ztsim {

struct PrinterSettings {
  // Information.
  std::array<uint8_t, 28> status{};  // the status block after the result word
  std::vector<std::pair<uint16_t, uint32_t>> firmware = {
      {0x0100, 0x01020003}, {0x0200, 0x00120A01}, {0x0201, 0x00130001}, {0x0300, 0x01000000},
      {0x0400, 0x01000000}, {0x0500, 0x01000002}, {0x0600, 0x02010010}, {0x0601, 0x02010011},
      {0x0700, 0x03000100}, {0x0900, 0x01000004}, {0x0A00, 0x01000005},
  };
  std::string digits18 = "510000000000000042";
  std::string serial = "ZT0001234";
  std::array<uint8_t, 6> mac = {0x00, 0x1B, 0xA9, 0x0C, 0x12, 0xFF};
  Bytes inkVersions = {0, 5, 1, 5, 2, 5, 3, 5, 4, 23};  // (ink id, version) pairs
  uint32_t startPrintValue = 0x00000001;

  // Settings, kept as the printer received them.
  std::string hostName = "ztq510";
  uint32_t ipConfiguration = 1;
  uint8_t humidifyExtension = 2;
  std::vector<Bytes> humidifyEntries;     // 8-byte entries as sent
  std::vector<Bytes> circulationEntries;  // 4-byte entries as sent
  uint32_t wallClock = 0;                 // local seconds since 2000 as last set
  int32_t utcOffset = 0;                  // seconds east of UTC
};

}  // namespace ztsim
