// Printer information: status block, firmware versions in their three
// layouts, identifiers and ink versions.
#include <nlohmann/json.hpp>

#include "command_test.h"
#include "commands/FirmwareVersions.h"
#include "commands/Identifiers.h"
#include "commands/InkVersions.h"
#include "commands/PrinterStatus.h"

using namespace ZtBidi::commands;
using nlohmann::json;

namespace {

TEST(BidiPrinterStatus, FieldsAndJson) {
  // Byte i holds i. The code is bytes 0 to 3. Fields follow from byte 4: machine type, optional
  // equipment, two wiper bytes, and sensors white 1, 4, 3, 2, black, magenta, cyan, yellow at 8 to
  // 15. Big-endian words follow: parts error 16, warning 20, LCD error 24, status flag 28, e.g.
  // 0x10111213 = 269554195.
  Bytes reply(32);
  for (size_t i = 0; i < reply.size(); ++i) reply[i] = uint8_t(i);
  auto r = FetchPrinterStatus().ParseResponse(Ref(reply));
  EXPECT_EQ(r.code, 0x00010203u);
  EXPECT_EQ(json(r.payload).dump(),
            R"({"inkcartridge_sensor_black":12,"inkcartridge_sensor_cyan":14,"inkcartridge_sensor_magenta":13,)"
            R"("inkcartridge_sensor_white_1":8,"inkcartridge_sensor_white_2":11,"inkcartridge_sensor_white_3":10,)"
            R"("inkcartridge_sensor_white_4":9,"inkcartridge_sensor_yellow":15,"lcd_displayed_error_code":404298267,)"
            R"("machine_type":4,"maintenance_parts_error":269554195,"maintenance_parts_warning":336926231,)"
            R"("optional_equipment":5,"system_status_flag":471670303,"wiper_sensor_1":6,"wiper_sensor_2":7})");
}

TEST(BidiPrinterStatus, ShortRepliesLeaveFieldsZero) {
  // Ten bytes reach offset 9, so white 4 reads 6, while white 3 at offset 10 and every later field
  // stay 0.
  Bytes reply{0, 0, 0, 0, 1, 2, 3, 4, 5, 6};
  auto r = FetchPrinterStatus().ParseResponse(Ref(reply));
  EXPECT_EQ(r.payload.machine_type, 1);
  EXPECT_EQ(r.payload.inkcartridge_sensor_white_4, 6);
  EXPECT_EQ(r.payload.inkcartridge_sensor_white_3, 0);
  EXPECT_EQ(r.payload.maintenance_parts_error, 0u);
  // A word cut by the reply's end is 0 as a whole.
  Bytes cut = Padded({}, 18);
  // Only the first byte of the word at 16 to 19 is present, and the whole word is still left 0.
  cut[16] = 0xFF;
  EXPECT_EQ(FetchPrinterStatus().ParseResponse(Ref(cut)).payload.maintenance_parts_error, 0u);
  // An empty reply is not refused; the code reads as 0.
  EXPECT_EQ(FetchPrinterStatus().ParseResponse(Ref(Bytes{})).code, 0u);
}

TEST(BidiFirmwareVersions, VersionText) {
  // Lowercase hex, zero-padded: the top byte, the next byte, then the low 16 bits, e.g. 0x01020003
  // gives 01.02.0003.
  EXPECT_EQ(string_of_version(0x01020003), "01.02.0003");
  EXPECT_EQ(string_of_version(0xFFEEABCD), "ff.ee.abcd");
  EXPECT_EQ(string_of_version(0), "00.00.0000");
}

// A version list entry: id at 0-1, word at 4-7, ten bytes not read.
void AddEntry(Bytes& reply, uint16_t id, uint32_t word) {
  // The filler is not zero, so a parser that read the unused bytes would give visible values.
  Bytes e(16, 0xEE);
  e[0] = uint8_t(id >> 8);
  e[1] = uint8_t(id);
  e[4] = uint8_t(word >> 24);
  e[5] = uint8_t(word >> 16);
  e[6] = uint8_t(word >> 8);
  e[7] = uint8_t(word);
  reply.insert(reply.end(), e.begin(), e.end());
}

TEST(BidiFirmwareVersions, EmptyListWritesTheAlwaysMembers) {
  // Only the four code bytes, so no entries. Each layout still writes its fixed members as
  // 00.00.0000: 9, 11 and 12 of them. Optional members are left out.
  const Bytes reply(4, 0);
  const std::string zero = "00.00.0000";
  json v = json(FetchFirmwareVersion().ParseResponse(Ref(reply)).payload);
  EXPECT_EQ(v.size(), 9u);
  EXPECT_FALSE(v.contains("bottle_firmware"));
  for (const auto& item : v.items()) EXPECT_EQ(item.value(), zero) << item.key();
  json v510 = json(FetchFirmwareVersionForZtq510().ParseResponse(Ref(reply)).payload);
  EXPECT_EQ(v510.size(), 11u);
  EXPECT_FALSE(v510.contains("bottle_fpga"));
  json v8 = json(FetchFirmwareVersionForZtq8().ParseResponse(Ref(reply)).payload);
  EXPECT_EQ(v8.size(), 12u);
  EXPECT_FALSE(v8.contains("actuator_pcb_firmware_4"));
}

TEST(BidiFirmwareVersions, ListEntriesFillTheirComponents) {
  // Code 7. Entry 0x0100 fills the main board, the later value winning. 0x0800 adds the optional
  // bottle member, making 10. 0x0601 fills the white head. The unknown 0x0999 is skipped.
  Bytes reply{0, 0, 0, 7};
  AddEntry(reply, 0x0100, 0x01020003);
  AddEntry(reply, 0x0800, 0x00000001);
  AddEntry(reply, 0x0999, 0x05050505);  // not a component: skipped
  AddEntry(reply, 0x0100, 0x01020004);  // a later entry replaces an earlier one
  AddEntry(reply, 0x0601, 0x0A0B000C);
  auto r = FetchFirmwareVersion().ParseResponse(Ref(reply));
  EXPECT_EQ(r.code, 7u);
  json v = json(r.payload);
  EXPECT_EQ(v.size(), 10u);
  EXPECT_EQ(v["main_pcb_firmware"], "01.02.0004");
  EXPECT_EQ(v["bottle_firmware"], "00.00.0001");
  EXPECT_EQ(v["head_firmware_white"], "0a.0b.000c");
  EXPECT_EQ(v.begin().key(), "bottle_firmware");  // ascending keys

  // In the ZTQ510 layout, 0x0202 adds bottle_fpga (12 members) and 0x0A00 fills the fixed platen
  // member, while 0x0800 is not taken.
  Bytes r510{0, 0, 0, 0};
  AddEntry(r510, 0x0202, 0x00010000);
  AddEntry(r510, 0x0A00, 0x02000001);
  AddEntry(r510, 0x0800, 0x03000000);  // a ZTQ510 has no 0800
  json v510 = json(ParseFetchVersionWithFpgaResponse(Ref(r510)).payload);
  EXPECT_EQ(v510.size(), 12u);
  EXPECT_EQ(v510["bottle_fpga"], "00.01.0000");
  EXPECT_EQ(v510["platen_firmware"], "02.00.0001");
  EXPECT_FALSE(v510.contains("bottle_firmware"));
}

TEST(BidiFirmwareVersions, Ztq8SpecialHeadForms) {
  // 0x0203 alone adds nothing. An 0x0604 entry brings two special-head members (14), and after
  // that 0x0203 adds actuator_pcb_firmware_4 (15).
  Bytes reply{0, 0, 0, 0};
  AddEntry(reply, 0x0203, 0x01000000);  // without special heads it stays out
  EXPECT_EQ(json(FetchFirmwareVersionForZtq8().ParseResponse(Ref(reply)).payload).size(), 12u);

  Bytes special{0, 0, 0, 0};
  AddEntry(special, 0x0604, 0x01000000);
  json v = json(FetchFirmwareVersionForZtq8().ParseResponse(Ref(special)).payload);
  EXPECT_EQ(v.size(), 14u);
  EXPECT_EQ(v["head_firmware_special_b"], "00.00.0000");
  EXPECT_FALSE(v.contains("actuator_pcb_firmware_4"));

  AddEntry(special, 0x0203, 0x01000000);
  v = json(FetchFirmwareVersionForZtq8().ParseResponse(Ref(special)).payload);
  EXPECT_EQ(v.size(), 15u);
  EXPECT_EQ(v["actuator_pcb_firmware_4"], "01.00.0000");
}

TEST(BidiFirmwareVersions, ListLengthMustBeWhole) {
  // The length must be the four code bytes plus whole 16-byte entries (4, 20, 36 and so on). 0 and
  // 3 are too short, and 19, 21 and 35 fall between.
  for (size_t n : {0, 3, 19, 21, 35}) {
    EXPECT_EQ(ErrorCodeOf([&] { FetchFirmwareVersion().ParseResponse(Ref(Bytes(n, 0))); }), 1006) << n;
    EXPECT_EQ(ErrorCodeOf([&] { FetchFirmwareVersionForZtq8().ParseResponse(Ref(Bytes(n, 0))); }), 1006) << n;
    EXPECT_EQ(ErrorCodeOf([&] { FetchFirmwareVersionForZtq510().ParseResponse(Ref(Bytes(n, 0))); }), 1006) << n;
  }
  // ErrorCodeOf gives 0 when nothing is thrown, so 36 bytes (code plus two entries) parse.
  EXPECT_EQ(ErrorCodeOf([] { FetchFirmwareVersion().ParseResponse(Ref(Bytes(36, 0))); }), 0);
}

TEST(BidiIdentifiers, FieldsAndJson) {
  // Layout: code at 0 to 3, 18 digits at 4 to 21, serial from 22, MAC at 40 to 45 printed as
  // lowercase hex pairs. The digits fill their whole field and are still read as exactly 18.
  Bytes reply(46, 0);
  reply[3] = 0;
  const std::string digits = "123456789012345678";  // all 18 bytes, no terminator
  std::copy(digits.begin(), digits.end(), reply.begin() + 4);
  const std::string serial = "ABC";
  std::copy(serial.begin(), serial.end(), reply.begin() + 22);
  const uint8_t mac[] = {0x00, 0x1B, 0xA9, 0x0C, 0x12, 0xFF};
  std::copy(mac, mac + 6, reply.begin() + 40);
  auto r = FetchIdentifiers().ParseResponse(Ref(reply));
  EXPECT_EQ(json(r.payload).dump(),
            R"({"digits_18_code":"123456789012345678","mac_address":"00:1b:a9:0c:12:ff","serial_number":"ABC"})");
}

TEST(BidiIdentifiers, ShortReplies) {
  // 15 bytes are refused. With 16, the digits are read up to the reply's end ("ZTQ"), and the
  // serial and MAC beyond it read as empty and zeros.
  EXPECT_EQ(ErrorCodeOf([] { FetchIdentifiers().ParseResponse(Ref(Bytes(15, 0))); }), 1006);
  Bytes reply = Padded({0, 0, 0, 9, 'Z', 'T', 'Q'}, 16);
  auto r = FetchIdentifiers().ParseResponse(Ref(reply));
  EXPECT_EQ(r.code, 9u);
  EXPECT_EQ(r.payload.digits_18_code, "ZTQ");
  EXPECT_EQ(r.payload.serial_number, "");
  EXPECT_EQ(r.payload.mac_address, "00:00:00:00:00:00");
}

TEST(BidiInkVersions, PairsAndJson) {
  // After the four-byte code come id and value pairs: {4, 0x17} gives white_ink 23 and {0, 5}
  // gives black_ink 5.
  auto r = FetchInkVersions().ParseResponse(Ref(Bytes{0, 0, 0, 0, 4, 0x17, 0, 5}));
  EXPECT_EQ(r.code, 0u);
  json j;
  to_json(j, Ref(r.payload));
  EXPECT_EQ(j.dump(), R"({"black_ink":5,"white_ink":23})");

  // The code is the first byte alone; a final odd byte is ignored; a later pair wins.
  r = FetchInkVersions().ParseResponse(Ref(Bytes{3, 9, 9, 9, 9, 1, 9, 2, 8}));
  EXPECT_EQ(r.code, 3u);
  to_json(j, Ref(r.payload));
  EXPECT_EQ(j.dump(), R"({"finishing_fluid_2":2})");

  // A five-byte reply is refused with 1006.
  EXPECT_EQ(ErrorCodeOf([] { FetchInkVersions().ParseResponse(Ref(Bytes(5, 0))); }), 1006);
  // to_json can throw on its own: the raw pair {0x0A, 1} gives 1006 without going through
  // ParseResponse.
  EXPECT_EQ(ErrorCodeOf([] {
              json k;
              to_json(k, Ref(Bytes{0x0A, 1}));
            }),
            1006);
}

}  // namespace
