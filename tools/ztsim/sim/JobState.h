// What the simulated printer keeps for the commands that come in jobs of their
// own: the log packets it sends and their order, the parts log, its EEPROM
// blocks, the polyester times and the firmware parts it received.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/Wire.h"

namespace ztsim {

struct LogPacket {
  uint32_t sequence = 0;
  bool last = false;
  Bytes data;
};

struct EepromBlock {
  uint32_t header1 = 0;  // header0 is the block number
  Bytes data;
};

struct FirmwarePart {
  uint8_t kind = 0;
  uint8_t reserved = 0;
  uint32_t version = 0;
  Bytes data;
  bool checksumOk = false;  // the part's checksum matched its data
  bool wellFormed = false;  // the payload held head, data and checksum
};

struct JobState {
  // Sent in this order as reply commands of one reply job.
  std::vector<LogPacket> logPackets = {{0, false, {'E', 'd', 'G', 'e'}}, {1, true, {1, 2, 3}}};

  uint16_t partsLogReplyId = 97;
  uint32_t partsLogCode = 0;
  std::string partsLogDigits18 = "510000000000000042";
  std::string partsLogSerial = "ZT0001234";
  Bytes partsLog = Bytes(100, 0x5A);  // a request gets at most its size of it
  uint32_t partsLogSince = 0;         // as last requested
  uint32_t partsLogSize = 0;

  std::map<uint32_t, EepromBlock> eeprom = {{1, {0x11, {1, 2, 3, 4, 5}}}, {2, {0x22, Bytes(64, 0xA5)}}};

  uint32_t polyesterExpiration = 0;  // printer clock
  uint32_t polyesterPrinterTime = 0;
  bool polyesterDisabled = false;

  std::vector<FirmwarePart> firmware;  // in the order received
};

// Sum of the bytes as big-endian words, a short last word zero-filled.
uint32_t WordSum(const uint8_t* data, size_t size);

}  // namespace ztsim
