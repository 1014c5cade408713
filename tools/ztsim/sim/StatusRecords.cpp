/*
 * Describes and generates the simulated printer's status records. MakeLayouts gives each
 * StatusKind its request and reply command ids, a name, two sizes and a field list with fixed byte
 * offsets, built from shared blocks and the per-model family table. BuildStatusRecord fills a
 * record of the layout's size with seeded noise, draws a value for each field with MakeValue, and
 * writes it at its offset with Write, mostly big-endian. The drawn values are returned alongside
 * the bytes. The same kind and seed always give the same bytes, and byte 0 is then set to the
 * result code.
 */
#include "sim/StatusRecords.h"

#include <stdexcept>

namespace ztsim {

namespace {

using T = FieldType;
using Fields = std::vector<StatusField>;
// Marks an offset that a model lacks in kFamilyRows. All bits are set, so it can never be a real
// offset.
constexpr size_t kNone = ~size_t(0);

// Gives the width that F uses when none is passed. Codes is 40 bytes because it holds 20 two-byte
// codes. Every type not listed, such as Count, Time, Int32, Version or Ipv4, takes 4 bytes. Text
// fields always pass their own width.
size_t WidthOf(FieldType t) {
  switch (t) {
    case T::MaintainingWord:
    case T::Amount:
      return 8;
    case T::Codes:
      return 40;
    case T::PrintDirection:
    case T::ScreenTimeout:
    case T::MenuTimeout:
    case T::TemperatureUnit:
    case T::AutoCleaningTiming:
    case T::Byte:
    case T::Flag:
      return 1;
    case T::Int16:
      return 2;
    default:
      return 4;
  }
}

// A width of 0, including the width column of kFamilyRows, falls back to the type's width.
StatusField F(std::string path, FieldType t, size_t offset, size_t width = 0) {
  return StatusField{std::move(path), t, offset, width ? width : WidthOf(t)};
}

// The order is kept. Build draws the values in list order from one generator, so reordering fields
// changes every later value for a given seed.
Fields operator+(Fields a, const Fields& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Bytes 4 to 311, alike in every model.
Fields Head() {
  // The fields run back to back without gaps: 4-byte status word, six 40-byte code lists from 8 to
  // 248, single bytes from 248 to 263, a 32-byte host name, three addresses, and the print count,
  // which ends at 312.
  return {
      F("/printer_status", T::PrinterWord, 4),
      F("/errors_fatal", T::Codes, 8),
      F("/errors_fatal_2", T::Codes, 48),
      F("/errors_usual", T::Codes, 88),
      F("/errors_wait_ok", T::Codes, 128),
      F("/errors_wait_ok_2", T::Codes, 168),
      F("/warnings", T::Codes, 208),
      F("/print_direction", T::PrintDirection, 248),
      F("/backlight", T::Byte, 249),
      F("/screen_timeout", T::ScreenTimeout, 250),
      F("/menu_timeout", T::MenuTimeout, 251),
      F("/speaker_volume", T::Byte, 252),
      F("/temperature_in", T::TemperatureUnit, 253),
      F("/low_temperature_mode_enabled", T::Flag, 254),
      F("/auto_cleaning_setting", T::Byte, 255),
      F("/auto_cleaning_start_timing", T::AutoCleaningTiming, 256),
      F("/flushing_interval", T::Byte, 257),
      F("/flushing_volume", T::Byte, 258),
      F("/auto_job_delete_enabled", T::Flag, 259),
      F("/receiving_print_enabled", T::Flag, 260),
      F("/print_button_enabled", T::Flag, 261),
      F("/menu_operation_locked", T::Flag, 262),
      F("/dhcp_enabled", T::Flag, 263),
      F("/hostname", T::Text, 264, 32),
      F("/ip_address", T::Ipv4, 296),
      F("/subnet_mask", T::Ipv4, 300),
      F("/default_gateway", T::Ipv4, 304),
      F("/total_prints", T::Count, 308),
  };
}

Fields BaseRealtime() {
  // Covers 312 to 428, which is exactly the size of the plain realtime record.
  return Head() + Fields{
                      F("/main_firmware_version", T::Version, 312),
                      F("/maintenance_firmware_version", T::Version, 316),
                      F("/lcd_firmware_version", T::Version, 320),
                      F("/head_firmware_version", T::Version, 324),
                      F("/message_data_version", T::Version, 328),
                      F("/font_data_version", T::Version, 332),
                      F("/test_print_data_version", T::Version, 336),
                      F("/ink_level_black", T::Int16, 340),
                      F("/ink_level_yellow", T::Int16, 342),
                      F("/ink_level_cyan", T::Int16, 344),
                      F("/ink_level_magenta", T::Int16, 346),
                      F("/ink_level_white_12", T::Int16, 348),
                      F("/ink_level_white_34", T::Int16, 350),
                      F("/auto_cleaning/prints_since_last_maintained", T::Count, 352),
                      F("/auto_cleaning/last_maintained_at", T::Time, 356),
                      F("/white_ink_circulation/last_maintained_at", T::Time, 360),
                      F("/white_ink_refill/last_maintained_at", T::Time, 364),
                      F("/cap_wiper/last_cleaned_at", T::Time, 368),
                      F("/cap_wiper/prints_since_last_cleaned", T::Count, 372),
                      F("/nozzle_guards/last_cleaned_at", T::Time, 376),
                      F("/nozzle_guards/prints_since_last_cleaned", T::Count, 380),
                      F("/wiper_cleaner_for_color/last_replaced_at", T::Time, 384),
                      F("/wiper_cleaner_for_color/usages_since_last_replaced", T::Count, 388),
                      F("/wiper_cleaner_for_white/last_replaced_at", T::Time, 392),
                      F("/wiper_cleaner_for_white/usages_since_last_replaced", T::Count, 396),
                      F("/flushing_foam_for_color/usages_since_last_replaced", T::Count, 400),
                      F("/flushing_foam_for_white/usages_since_last_replaced", T::Count, 404),
                      F("/carriage_speed_adjustment/last_updated_at", T::Time, 408),
                      F("/v_rating_setting/last_updated_at", T::Time, 412),
                      F("/firing_adjustment/last_updated_at", T::Time, 416),
                      F("/platen_rolling_adjustment/last_updated_at", T::Time, 420),
                      F("/white_color_alignment/last_updated_at", T::Time, 424),
                  };
}

Fields PlatenAndJobs(size_t at) {
  // Takes 268 bytes from at (4 + 128 + 4 + 128 + 4). Starting at 428 it ends at 696, the extended
  // realtime size; starting at 436 it ends at 704.
  return {
      F("/platen_status", T::PlatenWord, at),
      F("/current_job/name", T::Text, at + 4, 128),
      F("/current_job/job_id", T::Count, at + 132),
      F("/reserved_job/name", T::Text, at + 136, 128),
      F("/reserved_job/job_id", T::Count, at + 264),
  };
}

Fields Cartridges(size_t at) {
  // Each of the six inks takes 20 bytes: presence, status and capacity at 4 bytes each, then an
  // 8-byte amount. That is 120 bytes in all, so from offset 4 they end at 124, the ink cartridge
  // reply's size.
  Fields f;
  const char* wireOrder[] = {"black", "yellow", "cyan", "magenta", "white12", "white34"};
  for (const char* ink : wireOrder) {
    std::string p = std::string("/ink_cartridge_status/") + ink;
    f.push_back(F(p + "/exists", T::Presence, at));
    f.push_back(F(p + "/status", T::PouchStatus, at + 4));
    f.push_back(F(p + "/capacity", T::PouchCapacity, at + 8));
    f.push_back(F(p + "/remain", T::Amount, at + 12));
    at += 20;
  }
  return f;
}

Fields BaseLive() {
  // Runs 428 plus the 268-byte platen block to 696, an 8-byte maintaining word to 704, cartridges
  // to 824, code and serial to 856, then temperature and humidity up to 864, the live size.
  return BaseRealtime() + PlatenAndJobs(428) + Fields{F("/maintaining_status", T::MaintainingWord, 696)} +
         Cartridges(704) +
         Fields{
             F("/digits_18_code", T::Text, 824, 20),
             F("/serial_number", T::Text, 844, 12),
             F("/temperature", T::Int32, 856),
             F("/humidity", T::Int32, 860),
         };
}

Fields Ztq510Realtime() {
  // Bytes 400 to 408 and 412 to 420 have no field and keep the noise. The last field ends at 436,
  // the record size.
  return Head() + Fields{
                      F("/main_firmware_version", T::Version, 312),
                      F("/common_fpga_firmware_version", T::FpgaVersion, 316),
                      F("/lcd_firmware_version", T::Version, 320),
                      F("/head_firmware_version", T::Version, 324),
                      F("/message_data_version", T::Version, 328),
                      F("/font_data_version", T::Version, 332),
                      F("/test_print_data_version", T::Version, 336),
                      F("/carriage_firmware_version", T::Version, 340),
                      F("/platen_firmware_version", T::Version, 344),
                      F("/ink_level_black", T::Int16, 348),
                      F("/ink_level_yellow", T::Int16, 350),
                      F("/ink_level_cyan", T::Int16, 352),
                      F("/ink_level_magenta", T::Int16, 354),
                      F("/ink_level_white", T::Int16, 356),
                      F("/cleaning_solution_level", T::Int16, 358),
                      F("/auto_cleaning/prints_since_last_maintained", T::Count, 360),
                      F("/auto_cleaning/last_maintained_at", T::Time, 364),
                      F("/white_ink_circulation/last_maintained_at", T::Time, 368),
                      F("/white_ink_refill/last_maintained_at", T::Time, 372),
                      F("/cap_wiper/last_cleaned_at", T::Time, 376),
                      F("/cap_wiper/prints_since_last_cleaned", T::Count, 380),
                      F("/nozzle_guards/last_cleaned_at", T::Time, 384),
                      F("/nozzle_guards/prints_since_last_cleaned", T::Count, 388),
                      F("/maintenance_unit_parts/last_replaced_at", T::Time, 392),
                      F("/maintenance_unit_parts/prints_since_last_replaced", T::Count, 396),
                      F("/mist_fan_filter/prints_since_last_replaced", T::Count, 408),
                      F("/v_rating_setting/last_updated_at", T::Time, 420),
                      F("/firing_adjustment/last_updated_at", T::Time, 424),
                      F("/platen_rolling_adjustment/last_updated_at", T::Time, 428),
                      F("/white_color_alignment/last_updated_at", T::Time, 432),
                  };
}

// The live tail of the ZTQ510 and the ZTQ8 family, starting at `at`.
Fields ClimateTail(size_t maintaining, size_t digits, size_t serial, size_t outside, size_t right, size_t left) {
  // Each side's humidity follows its temperature by 4 bytes. For the ZTQ510 live record (704, 712,
  // 732, 744, 752, 760) the tail ends at 768, its size.
  return {
      F("/maintaining_status", T::MaintainingWord, maintaining),
      F("/digits_18_code", T::Text, digits, 20),
      F("/serial_number", T::Text, serial, 12),
      F("/outside/temperature", T::Int32, outside),
      F("/outside/humidity", T::Int32, outside + 4),
      F("/right_side/temperature", T::Int32, right),
      F("/right_side/humidity", T::Int32, right + 4),
      F("/left_side/temperature", T::Int32, left),
      F("/left_side/humidity", T::Int32, left + 4),
  };
}

// The ZTQ8 family: one row per field, with its offset in the ZTQ8, the
// ZTQ8HV and the enhanced ZTQ8HV record (kNone where a model lacks it).
struct FamilyRow {
  const char* path;
  FieldType type;
  // The offsets are indexed by model: 0 for the ZTQ8, 1 for the ZTQ8HV and 2 for the enhanced
  // ZTQ8HV.
  size_t at[3];
  size_t width;
};

// Rows are added in this order. For example, the platen status lies at 428, 432 or 500, and in the
// enhanced record bytes 436 to 500 keep the noise.
const FamilyRow kFamilyRows[] = {
    {"/main_firmware_version", T::Version, {312, 312, 312}, 0},
    {"/actuator_firmware_version", T::Version, {316, 316, 316}, 0},
    {"/lcd_firmware_version", T::Version, {320, 320, 320}, 0},
    {"/head_firmware_version", T::Version, {324, 324, 324}, 0},
    {"/message_data_version", T::Version, {328, 328, 328}, 0},
    {"/font_data_version", T::Version, {332, 332, 332}, 0},
    {"/test_print_data_version", T::Version, {336, 336, 336}, 0},
    {"/ink_level_black", T::Int16, {340, 340, 340}, 0},
    {"/ink_level_yellow", T::Int16, {342, 342, 342}, 0},
    {"/ink_level_cyan", T::Int16, {344, 344, 344}, 0},
    {"/ink_level_magenta", T::Int16, {346, 346, 346}, 0},
    {"/ink_level_white", T::Int16, {348, 348, 348}, 0},
    {"/cleaning_solution_level", T::Int16, {350, 350, 350}, 0},
    {"/ink_level_special1", T::Int16, {kNone, 352, 352}, 0},
    {"/ink_level_special2", T::Int16, {kNone, 354, 354}, 0},
    {"/ink_level_finishing_fluid1", T::Int16, {kNone, kNone, 356}, 0},
    {"/ink_level_finishing_fluid2", T::Int16, {kNone, kNone, 358}, 0},
    {"/auto_cleaning/prints_since_last_maintained", T::Count, {352, 356, 360}, 0},
    {"/auto_cleaning/last_maintained_at", T::Time, {356, 360, 364}, 0},
    {"/white_ink_circulation/last_maintained_at", T::Time, {360, 364, 368}, 0},
    {"/white_ink_refill/last_maintained_at", T::Time, {364, 368, 372}, 0},
    {"/cap_wiper/last_cleaned_at", T::Time, {368, 372, 376}, 0},
    {"/cap_wiper/prints_since_last_cleaned", T::Count, {372, 376, 380}, 0},
    {"/nozzle_guards/last_cleaned_at", T::Time, {376, 380, 384}, 0},
    {"/nozzle_guards/prints_since_last_cleaned", T::Count, {380, 384, 388}, 0},
    {"/maintenance_unit_parts/last_replaced_at", T::Time, {384, 388, 392}, 0},
    {"/maintenance_unit_parts/prints_since_last_replaced", T::Count, {388, 392, 396}, 0},
    {"/mist_fan_filter/prints_since_last_replaced", T::Count, {400, 404, 408}, 0},
    {"/v_rating_setting/last_updated_at", T::Time, {412, 416, 420}, 0},
    {"/firing_adjustment/last_updated_at", T::Time, {416, 420, 424}, 0},
    {"/platen_rolling_adjustment/last_updated_at", T::Time, {420, 424, 428}, 0},
    {"/white_color_alignment/last_updated_at", T::Time, {424, 428, 432}, 0},
    {"/platen_status", T::PlatenWordZtq8, {428, 432, 500}, 0},
    {"/current_job/name", T::Text, {432, 436, 504}, 128},
    {"/current_job/job_id", T::Count, {560, 564, 632}, 0},
    {"/reserved_job/name", T::Text, {564, 568, 636}, 128},
    {"/reserved_job/job_id", T::Count, {692, 696, 764}, 0},
};

// model must be 0, 1 or 2. FamilyBlock(0) ends at 696, where the ZTQ8 reserved job id ends.
Fields FamilyBlock(int model) {
  Fields f = Head();
  for (const auto& row : kFamilyRows)
    if (row.at[model] != kNone) f.push_back(F(row.path, row.type, row.at[model], row.width));
  return f;
}

Fields Countdowns(size_t at) {
  // Three 4-byte values. At 696 they end at 708, the ZTQ8 realtime size.
  return {
      F("/white_ink_circulation_time_until_next_run", T::Int32, at),
      F("/long_time_maintenance_time_remaining", T::Int32, at + 4),
      F("/printing_time_remaining", T::Int32, at + 8),
  };
}

std::vector<StatusLayout> MakeLayouts() {
  using K = StatusKind;
  // The ZTQ8HV rows reuse the request number as the reply number.
  return {
      {K::Realtime, "realtime status", 135, 87, 428, 428, BaseRealtime()},
      {K::RealtimeEx, "extended realtime status", 143, 94, 696, 692, BaseRealtime() + PlatenAndJobs(428)},
      {K::Live, "live status", 152, 98, 864, 856, BaseLive()},
      {K::Ztq510Realtime, "ZTQ510 realtime status", 171, 114, 436, 436, Ztq510Realtime()},
      {K::Ztq510RealtimeEx, "ZTQ510 extended realtime status", 172, 115, 704, 700,
       Ztq510Realtime() + PlatenAndJobs(436)},
      {K::Ztq510Live, "ZTQ510 live status", 173, 117, 768, 760,
       Ztq510Realtime() + PlatenAndJobs(436) + ClimateTail(704, 712, 732, 744, 752, 760)},
      {K::Ztq8Realtime, "ZTQ8 realtime status", 164, 110, 708, 704, FamilyBlock(0) + Countdowns(696)},
      {K::Ztq8Live, "ZTQ8 live status", 165, 111, 760, 752,
       FamilyBlock(0) + ClimateTail(696, 704, 724, 736, 744, 752)},
      {K::Ztq8HvRealtime, "ZTQ8HV realtime status", 184, 184, 712, 708, FamilyBlock(1) + Countdowns(700)},
      {K::Ztq8HvLive, "ZTQ8HV live status", 185, 185, 764, 756,
       FamilyBlock(1) + ClimateTail(700, 708, 728, 740, 748, 756)},
      {K::Ztq8HvEnhanceRealtime, "enhanced ZTQ8HV realtime status", 187, 187, 780, 776,
       FamilyBlock(2) + Countdowns(768)},
      // Fetched over the control port only: no print-channel command.
      {K::Ztq8HvEnhanceEx, "enhanced ZTQ8HV extended status", 0, 0, 768, 768, FamilyBlock(2)},
      {K::Ztq8HvEnhanceLive, "enhanced ZTQ8HV live status", 188, 188, 832, 824,
       FamilyBlock(2) + ClimateTail(768, 776, 796, 808, 816, 824)},
  };
}

// A small deterministic generator (xorshift), so a seed names a record.
class Values {
 public:
  // The seed is mixed by a multiply and an add, so neighbouring seeds start far apart. Xorshift
  // never leaves a zero state, so zero is replaced by 1.
  explicit Values(uint32_t seed) : s_(seed * 2654435761u + 0x9E3779B9u) {
    if (s_ == 0) s_ = 1;
  }
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  // The first draw gives the high 32 bits and the second the low ones.
  uint64_t Next64() { return uint64_t(Next()) << 32 | Next(); }
  // Gives 0 to n-1 by modulo; n must be above zero.
  uint32_t Below(uint32_t n) { return Next() % n; }

 private:
  uint32_t s_;
};

// A quarter of the time the length is 0 or the full width, half each way; otherwise it is 1 to
// width. The - 1 keeps the array's terminating zero out of the draw.
std::string MakeText(Values& v, size_t width) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_. ";
  // Sometimes empty, sometimes the whole field without a terminating zero.
  size_t n = v.Below(4) == 0 ? (v.Below(2) ? 0 : width) : 1 + v.Below(uint32_t(width));
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(kChars[v.Below(sizeof kChars - 1)]);
  return s;
}

// The number of draws differs by type, so each field's value depends on every field drawn before
// it in the list.
FieldValue MakeValue(const StatusField& f, Values& v) {
  FieldValue out{&f, {}, {}};
  auto one = [&](uint64_t x) { out.numbers = {x}; };
  switch (f.type) {
    case T::PrinterWord:
    case T::PlatenWord:
    case T::PlatenWordZtq8:
      // Often zero or a single bit, else any bits.
      switch (v.Below(4)) {
        case 0: one(0); break;
        case 1: one(1u << v.Below(32)); break;
        default: one(v.Next()); break;
      }
      break;
    case T::MaintainingWord:
      switch (v.Below(4)) {
        case 0: one(0); break;
        case 1: one(uint64_t(1) << v.Below(64)); break;
        default: one(v.Next64()); break;
      }
      break;
    case T::Codes:
      // Each of the 20 codes is zero two times in three, and otherwise a random 16-bit value.
      for (int i = 0; i < 20; ++i) out.numbers.push_back(v.Below(3) ? 0 : v.Next() & 0xFFFF);
      break;
    case T::PrintDirection: one(v.Below(9)); break;
    case T::ScreenTimeout: one(v.Below(7)); break;
    case T::MenuTimeout: one(v.Below(5)); break;
    case T::TemperatureUnit:
    case T::AutoCleaningTiming: one(v.Below(4)); break;
    case T::Byte: one(v.Next() & 0xFF); break;
    case T::Flag: one(v.Below(3)); break;
    case T::Text: out.text = MakeText(v, f.width); break;
    case T::Ipv4:
      for (int i = 0; i < 4; ++i) out.numbers.push_back(v.Next() & 0xFF);
      break;
    case T::Version: out.numbers = {v.Next() & 0xFF, v.Next() & 0xFF, v.Next() & 0xFFFF}; break;
    case T::FpgaVersion: out.numbers = {v.Next() & 0xFFFF, v.Next() & 0xFFFF}; break;
    case T::Int16: one(v.Next() & 0xFFFF); break;
    case T::Count:
    case T::Int32:
    case T::Time: one(v.Next()); break;
    // Half the time 0, a quarter of the time 1, and a quarter of the time any 32-bit value.
    case T::Presence: one(v.Below(2) ? 0 : (v.Below(2) ? 1 : v.Next())); break;
    case T::PouchStatus: one(v.Below(7)); break;
    case T::PouchCapacity: one(v.Below(10)); break;
    // Half the time a full 64-bit value, otherwise a 16-bit one.
    case T::Amount: one(v.Below(2) ? v.Next64() : v.Next() & 0xFFFF); break;
  }
  return out;
}

// Writes the low width bytes of x, most significant first; 0x1234 at width 2 gives 12 34. Higher
// bytes are dropped.
void PutBE(uint8_t* p, uint64_t x, size_t width) {
  for (size_t i = 0; i < width; ++i) p[i] = uint8_t(x >> (8 * (width - 1 - i)));
}

void Write(Bytes& b, const FieldValue& fv) {
  const StatusField& f = *fv.field;
  // Throws when a layout places a field past the record's end, so such an offset fails as soon as
  // the record is built.
  if (f.offset + f.width > b.size()) throw std::logic_error("status field outside its record");
  uint8_t* p = b.data() + f.offset;
  switch (f.type) {
    case T::Text:
      for (size_t i = 0; i < f.width; ++i) p[i] = 0;
      for (size_t i = 0; i < fv.text.size(); ++i) p[i] = uint8_t(fv.text[i]);
      // Bytes after the terminating zero are noise a printer may leave there.
      for (size_t i = fv.text.size() + 1; i < f.width; ++i) p[i] = uint8_t(0x41 + (i * 7) % 26);
      break;
    case T::Codes:
      // The 20 codes are written back to back as 2-byte big-endian values.
      for (size_t i = 0; i < 20; ++i) PutBE(p + 2 * i, fv.numbers[i], 2);
      break;
    case T::Ipv4:
      for (size_t i = 0; i < 4; ++i) p[i] = uint8_t(fv.numbers[i]);
      break;
    case T::Version:
      // Two single bytes followed by a 16-bit big-endian number.
      p[0] = uint8_t(fv.numbers[0]);
      p[1] = uint8_t(fv.numbers[1]);
      PutBE(p + 2, fv.numbers[2], 2);
      break;
    case T::FpgaVersion:
      PutBE(p, fv.numbers[0], 2);
      PutBE(p + 2, fv.numbers[1], 2);
      break;
    default:
      // Uses the field's own width: 1 byte for a Flag, 2 for Int16, 4 for Count, 8 for Amount.
      PutBE(p, fv.numbers[0], f.width);
      break;
  }
}

StatusRecord Build(size_t size, const Fields& fields, uint32_t seed) {
  Values v(seed);
  StatusRecord r;
  r.bytes.resize(size);
  // The noise is drawn before the fields, from the same generator, so the record's size also
  // shifts every field's value for a given seed.
  for (auto& b : r.bytes) b = uint8_t(v.Next());  // noise where no field lies
  for (const auto& f : fields) {
    r.values.push_back(MakeValue(f, v));
    Write(r.bytes, r.values.back());
  }
  return r;
}

}  // namespace

const std::vector<StatusLayout>& StatusLayouts() {
  // The layouts are built once, on the first call; C++ runs a function-local static's
  // initialization only once even when first calls overlap.
  static const std::vector<StatusLayout> layouts = MakeLayouts();
  return layouts;
}

const StatusLayout& LayoutOf(StatusKind kind) {
  for (const auto& l : StatusLayouts())
    if (l.kind == kind) return l;
  // Search is linear. Any kind missing from the table throws.
  throw std::logic_error("unknown status record kind");
}

StatusRecord BuildStatusRecord(StatusKind kind, uint32_t seed, uint8_t resultCode) {
  const StatusLayout& layout = LayoutOf(kind);
  StatusRecord r = Build(layout.size, layout.fields, seed);
  // The result code overwrites the noise in byte 0 but is not among the values. Bytes 1 to 3 stay
  // noise, because the head starts at 4.
  r.bytes[0] = resultCode;
  return r;
}

StatusRecord BuildInkCartridgeReply(uint32_t seed, uint32_t resultCode) {
  // Unlike the status records, this reply holds its result code in 4 big-endian bytes, followed by
  // the six 20-byte cartridge entries from offset 4, for 124 bytes in all.
  static const Fields fields = Cartridges(4);
  StatusRecord r = Build(124, fields, seed);
  PutBE(r.bytes.data(), resultCode, 4);
  return r;
}

}  // namespace ztsim
