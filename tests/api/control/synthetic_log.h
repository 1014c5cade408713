// A synthetic printer log written with the simulator's record builder: two
// finished prints with their jobs, a test print, a cancelled print, errors,
// warnings and one of each kind of maintenance line (times from 2024-07-01
// 12:00:00 UTC). golden/ holds the CSV files a host must get from it in UTC.
#pragma once

#include <cstring>
#include <string>

#include "sim/LogRecords.h"

namespace ctrltest {

constexpr uint32_t kC0 = 773150400; // 2024-07-01 12:00:00 UTC, printer clock

struct Payload {
    ztsim::Bytes b;
    explicit Payload(size_t n) : b(n, 0) {}
    Payload &At(size_t i, uint8_t v)
    {
        b[i] = v;
        return *this;
    }
    Payload &Be(size_t i, uint32_t v)
    {
        b[i] = uint8_t(v >> 24), b[i + 1] = uint8_t(v >> 16), b[i + 2] = uint8_t(v >> 8), b[i + 3] = uint8_t(v);
        return *this;
    }
    Payload &Le(size_t i, uint32_t v)
    {
        b[i] = uint8_t(v), b[i + 1] = uint8_t(v >> 8), b[i + 2] = uint8_t(v >> 16), b[i + 3] = uint8_t(v >> 24);
        return *this;
    }
    Payload &Text(size_t i, const char *t)
    {
        std::memcpy(&b[i], t, std::strlen(t));
        return *this;
    }
};

class LogBuilder {
public:
    LogBuilder &Add(uint32_t clock, uint32_t code, const ztsim::Bytes &payload = {}, uint8_t level = 4)
    {
        const ztsim::Bytes r = ztsim::LogRecord(clock, code, level, payload);
        log.insert(log.end(), r.begin(), r.end());
        return *this;
    }
    ztsim::Bytes log;
};

inline ztsim::Bytes SyntheticLog()
{
    LogBuilder l;
    l.Add(kC0, 0x00010000);
    // Job A: every setting, ink in hundredths for colour, white from the dots.
    Payload a(196);
    a.Be(0, 1).Be(4, 0xA1).At(10, 1).At(11, 1).Text(52, "14x16");
    a.Be(108, 50000000).Be(112, 45000000).Be(60, 7);
    a.Le(158, 1719835200).At(162, 6).At(163, 8).At(164, 9).At(166, 1).At(167, 0).At(169, 4).At(171, 3);
    a.At(172, 1).At(173, 0x12).At(174, 0xAB).At(175, 0xFF).At(177, 2).At(184, 7).At(185, 5).At(186, 2);
    a.Be(192, 1234).Be(188, 0);
    l.Add(kC0 + 10, 0x90110000, a.b);
    l.Add(kC0 + 11, 0x90080000, Payload(36).Text(4, "shirt \"A\", front").b);
    l.Add(kC0 + 12, 0x90120000, Payload(32).Be(4, 1).At(16, 0x04).At(17, 0xB0).At(20, 1).At(21, 1).At(22, 50).b);
    l.Add(kC0 + 13, 0x90140000, Payload(28).At(18, 0).At(20, 1).At(23, 2).At(24, 3).At(27, 1).b);
    l.Add(kC0 + 20, 0x91000000, Payload(8).Be(0, 1).Be(4, 0xA1).b);
    l.Add(kC0 + 30, 0x92000000, Payload(8).Be(0, 4).Be(4, 1).b);
    l.Add(kC0 + 31, 0x92000000, Payload(8).Be(0, 4).Be(4, 5).b);
    l.Add(kC0 + 32, 0x92000000, Payload(8).Be(0, 3).Be(4, 1).b);
    l.Add(kC0 + 3720, 0x91010000, Payload(16).Be(8, 25).Be(12, 60).b);
    // A test print (no job has its keys), then a cancelled one.
    l.Add(kC0 + 3800, 0x91000000, Payload(8).Be(0, 2).Be(4, 2).b);
    l.Add(kC0 + 3810, 0x91020000);
    l.Add(kC0 + 3900, 0x00A00001, {}, 1);
    l.Add(kC0 + 3901, 0x77000000, {}, 3);
    l.Add(kC0 + 3902, 0x77000001, {}, 5);
    // Job B: a short job record (no hundredths), ink estimated at 600 dpi.
    Payload b(180);
    b.Be(0, 3).Be(4, 3).At(167, 1).Text(52, "16x20").Be(60, 60000000).Be(64, 40000000);
    l.Add(kC0 + 4990, 0x90110000, b.b);
    l.Add(kC0 + 4991, 0x90080000, Payload(36).Text(4, "B").b);
    l.Add(kC0 + 5000, 0x91000000, Payload(8).Be(0, 3).Be(4, 3).b);
    l.Add(kC0 + 5065, 0x91010000, Payload(16).Be(8, uint32_t(-5)).Be(12, 40).b);
    // Maintenance.
    uint32_t t = kC0 + 6000;
    l.Add(t++, 0x30630000, Payload(4).At(0, 1).At(2, 0xFF).At(3, 0x81).b);
    l.Add(t++, 0x30630000, Payload(4).At(2, 5).At(3, 5).b);
    l.Add(t++, 0x30630000, Payload(4).At(1, 1).b);
    l.Add(t++, 0x92010000, Payload(8).Be(0, 2).Be(4, 3).b);
    l.Add(t++, 0x12620000, Payload(12).Text(0, "1.02.0003").b);
    l.Add(t++, 0x30600000, Payload(8).At(0, 1).At(1, 1).At(4, 7).b);
    l.Add(t++, 0x30660000, Payload(12).Be(4, 1).Be(8, uint32_t(-3)).b);
    l.Add(t++, 0x14600000, Payload(4).At(0, 192).At(1, 168).At(2, 1).At(3, 20).b);
    l.Add(t++, 0x13420000, Payload(4).Be(0, 3).b);
    l.Add(t++, 0x30300000, Payload(4).Be(0, kC0).b);
    l.Add(t++, 0x35000000, Payload(4).Be(0, 0x00030000).b);
    l.Add(t++, 0x13600000);
    l.Add(t++, 0x12540000, Payload(8).Be(0, 0x11).Be(4, 0x22).b);
    l.Add(t++, 0x30910000, Payload(12).Be(4, 4).Be(8, uint32_t(-2)).b);
    l.Add(t++, 0x92010000, Payload(8).Be(0, 16).Be(4, 1).b);
    l.Add(kC0 + 7000, 0x00140000);
    l.Add(kC0 + 7001, 0x00020000);
    return l.log;
}

} // namespace ctrltest
