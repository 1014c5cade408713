// A status record with chosen values at the offsets of the CSV item tables,
// and the CSV files a host must get from it (time zone UTC0).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ctrltest {

// Writes v most significant byte first, so Put32(b, 4, 0x12345678) leaves 12 34 56 78 at bytes 4
// to 7, which ExpectedStatusCsv shows as 12345678. at + 3 must lie inside b, since operator[] does
// not check.
inline void Put32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v >> 24), b[at + 1] = uint8_t(v >> 16), b[at + 2] = uint8_t(v >> 8), b[at + 3] = uint8_t(v);
}

// Same byte order for 16 bits: Put16(b, 8, 0x0001) leaves 00 01 at bytes 8 and 9, the first code
// of the first "Fatal Error" line.
inline void Put16(std::vector<uint8_t> &b, size_t at, uint16_t v)
{
    b[at] = uint8_t(v >> 8), b[at + 1] = uint8_t(v);
}

inline std::vector<uint8_t> ChosenStatusRecord()
{
    // 792 zero bytes is the length the network reader accepts, and the tests refuse a 780-byte
    // reply. Every offset left unset stays zero, which is why most expected values read 0, 0000,
    // 0.00.0000 or 01/01/2000 00:00:00.
    std::vector<uint8_t> r(792, 0);
    Put32(r, 4, 0x12345678);
    Put32(r, 500, 0xABCD);
    Put16(r, 8, 0x0001);
    // 8 + 2 * 19 = 46 is the twentieth code of the first group, so the first "Fatal Error" line
    // ends in FFFF. Six groups of 20 codes fill bytes 8 to 247, and the option bytes start at 248.
    Put16(r, 8 + 2 * 19, 0xFFFF);
    const char file[] = "job \"one\", 2";
    // The quotes and the comma force CSV quoting. Copying sizeof file - 1 bytes leaves out the
    // terminator, and the zero bytes after it end the name.
    std::memcpy(&r[504], file, sizeof file - 1);
    Put32(r, 632, 0xDEADBEEF);
    // 0xFFFFFFFF at 768 is expected as -1, so these three fields are read as signed 32-bit
    // numbers. 776 holds the largest positive one, 2147483647.
    Put32(r, 768, 0xFFFFFFFF);
    Put32(r, 772, 100);
    Put32(r, 776, 0x7FFFFFFF);
    // There is one byte per option from 248: 248 is expected as Print Direction 1, 253 (the sixth)
    // as Temperature 255 and 263 (the sixteenth) as DHCP 1.
    r[248] = 1;
    r[253] = 255;
    r[263] = 1;
    std::memcpy(&r[264], "zt-host", 7);
    const uint8_t ip[] = {192, 168, 0, 10, 255, 255, 255, 0, 192, 168, 0, 1};
    std::memcpy(&r[296], ip, sizeof ip);
    Put32(r, 308, 0xFFFFFFFF);
    const uint8_t version[] = {0x1A, 0x02, 0x03, 0x04};
    std::memcpy(&r[312], version, 4);
    // 0xFFFF in the first ink level is expected as "-", while 1234 in the next one prints as a
    // number.
    Put16(r, 340, 0xFFFF);
    Put16(r, 342, 1234);
    Put32(r, 360, 7);
    Put32(r, 368, 0x7FFFFFFF);
    // This wraps to 2^32 - 946684800. Read as signed, it lies 946684800 seconds before the date
    // that zero gives, so it is expected as 01/01/1970 00:00:00. 0x7FFFFFFF at 368 is expected as
    // 19/01/2068 03:14:07.
    Put32(r, 372, uint32_t(-946684800));
    Put32(r, 420, 773150400); // 2024-07-01 12:00:00 UTC
    return r;
}

inline std::string Codes(const char *label, const char *first = "0000", const char *last = "0000")
{
    // Builds a quoted label and 20 four-digit fields: first, then 18 fillers of 0000, then last.
    // Codes("Warning") gives all twenty as 0000.
    std::string s = std::string("\"") + label + "\"," + first;
    for (int i = 1; i < 19; ++i)
        s += ",0000";
    return s + "," + last + "\n";
}

inline std::string ExpectedStatusCsv()
{
    // The file name's inner quotes are doubled inside CSV quotes. Hexadecimal values are upper
    // case and zero-padded to the field's width.
    return "\"Printer Status\",12345678\n"
           "\"Platen Status\",0000ABCD\n" +
           Codes("Fatal Error", "0001", "FFFF") + Codes("Fatal Error2") + Codes("Usal Error") + Codes("Wait OK") +
           Codes("Wait OK2") + Codes("Warning") +
           "\"Current File\",\"job \"\"one\"\", 2\"\n"
           "\"Current JobID\",DEADBEEF\n"
           "\"Circulation Start Time\",-1\n"
           "\"Cleaning End Time\",100\n"
           "\"Print End Time\",2147483647\n";
}

inline std::string ExpectedOptionCsv()
{
    return "\"Print Direction\",1\n"
           "\"Back Light\",0\n"
           "\"Auto Screen Erase Time\",0\n"
           "\"Menu TimeOut Setting\",0\n"
           "\"Speaker Volume\",0\n"
           "\"Temperature\",255\n"
           "\"Low Temperature Mode\",0\n"
           "\"Auto Cleaning Setting\",0\n"
           "\"Auto Cleaning Start Timing\",0\n"
           "\"Flushing Interval Setting\",0\n"
           "\"Flushing Volume Setting\",0\n"
           "\"Auto Job Delete\",0\n"
           "\"Rcvng Prnt Setting\",0\n"
           "\"Print Button Disable\",0\n"
           "\"Menu Lock\",0\n"
           "\"DHCP\",1\n"
           "\"Host Name\",\"zt-host\"\n"
           "\"IP Address\",192.168.0.10\n"
           "\"Subnet Mask\",255.255.255.0\n"
           "\"Default Gateway\",192.168.0.1\n";
}

// The maintenance lines, then the ink versions K 5, Y 6, C 7, M 8, W 9,
// Gr 10, Or 12, CS 0, FF1 0, FF2 13.
inline std::string ExpectedMaintenanceCsv()
{
    return "\"Total Print\",-1\n"
           "\"Firm Version (Main PCB)\",1a.02.0304\n"
           "\"Firm Version (Actuator)\",0.00.0000\n"
           "\"Firm Version (LCD)\",0.00.0000\n"
           "\"Firm Version (Head)\",0.00.0000\n"
           "\"Firm Version (Message data)\",0.00.0000\n"
           "\"Firm Version (Font data)\",0.00.0000\n"
           "\"Firm Version (Test print data)\",0.00.0000\n"
           "\"Remaining Ink (K)\",-\n"
           "\"Remaining Ink (Y)\",1234\n"
           "\"Remaining Ink (C)\",0\n"
           "\"Remaining Ink (M)\",0\n"
           "\"Remaining Ink (W)\",0\n"
           "\"Remaining Ink (CS)\",0\n"
           "\"Remaining Ink (GR)\",0\n"
           "\"Remaining Ink (OR)\",0\n"
           "\"Remaining Ink (FF1)\",0\n"
           "\"Remaining Ink (FF2)\",0\n"
           "\"Auto Cleaning (Number of prints)\",7\n"
           "\"Auto Cleaning (Last Date)\",01/01/2000 00:00:00\n"
           "\"White Ink Circulation\",19/01/2068 03:14:07\n"
           "\"White Ink Refilling\",01/01/1970 00:00:00\n"
           "\"Cap/Wiper Cleaning (Last Date)\",01/01/2000 00:00:00\n"
           "\"Cap/Wiper Cleaning (Number of prints)\",0\n"
           "\"Nozzle Guards Cleaning (Last Date)\",01/01/2000 00:00:00\n"
           "\"Nozzle Guards Cleaning (Number of prints)\",0\n"
           "\"Replace Wiper Cleaner (Last Date)\",01/01/2000 00:00:00\n"
           "\"Replace Wiper Cleaner (Number of prints)\",0\n"
           "\"Replace Mist Fan Filter (Number of prints)\",0\n"
           "\"V-rating's settings (Last Date)\",01/07/2024 12:00:00\n"
           "\"Firing Adjustment (Last Date)\",01/01/2000 00:00:00\n"
           "\"Platen-rolling adjustment (Last Date)\",01/01/2000 00:00:00\n"
           "\"White/Color Alignment (Last Date)\",01/01/2000 00:00:00\n"
           "\"ICStickVerK\",5\n"
           "\"ICStickVerY\",6\n"
           "\"ICStickVerC\",7\n"
           "\"ICStickVerM\",8\n"
           "\"ICStickVerW\",9\n"
           "\"ICStickVerGr\",10\n"
           "\"ICStickVerOr\",12\n"
           "\"ICStickVerCS\",0\n"
           "\"ICStickVerFF1\",0\n"
           "\"ICStickVerFF2\",13\n";
}

// The ink-version reply's 24 data bytes: the status word, then (id, version)
// pairs; id 10 is no slot, id 6 comes twice.
inline std::vector<uint8_t> ChosenInkVersions()
{
    return {0, 0, 0, 0, 0, 5, 1, 6, 2, 7, 3, 8, 4, 9, 5, 10, 6, 11, 10, 99, 6, 12, 9, 13};
}

} // namespace ctrltest
