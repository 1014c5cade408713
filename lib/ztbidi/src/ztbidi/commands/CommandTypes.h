// Small value types shared by the printer commands and the status records.
#pragma once

#include <array>
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "SequenceRef.h"

namespace ZtBidi::commands {

// Print resolution that alignment and firing commands address; 0 and 1 are valid.
enum class Resolution : uint8_t { Standard = 0, Fine = 1 };

// Head group: 0 colour, 1 white, 2 special ink.
enum class PrintHead : uint8_t { Color = 0, White = 1, Special = 2 };

// One head within a group; 0 and 1 are valid.
enum class PrintHeadIndex : uint8_t { A = 0, B = 1 };

struct Ipv4Address {
  std::array<uint8_t, 4> octets{};  // dotted order, first octet first

  Ipv4Address() = default;
  Ipv4Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d) : octets{a, b, c, d} {}
  explicit Ipv4Address(const uint8_t (&bytes)[4]) : octets{bytes[0], bytes[1], bytes[2], bytes[3]} {}
};

struct FirmwareVersion {
  uint8_t major = 0;
  uint8_t minor = 0;
  uint16_t build = 0;

  // Bytes the reply does not hold count as 0.
  static FirmwareVersion From(SequenceRef<uint8_t> bytes);
};

struct FirmwareVersionFPGA {
  uint16_t first = 0;
  uint16_t second = 0;

  // A pair the reply does not hold in full is 0.
  static FirmwareVersionFPGA From(SequenceRef<uint8_t> bytes);
};

void to_json(nlohmann::json& j, const Ipv4Address& a);          // "192.168.0.10"
void to_json(nlohmann::json& j, const FirmwareVersion& v);      // "1.0a.0003"
void to_json(nlohmann::json& j, const FirmwareVersionFPGA& v);  // "0012.0a01"

}  // namespace ZtBidi::commands
