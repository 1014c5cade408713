// Seeds of the print API's status and log export targets: status records as
// the control port and the job port carry them, one cut inside the status
// table, and printer logs from the simulator's log-record builder.
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "sim/ControlPort.h"
#include "sim/LogRecords.h"
#include "sim/StatusRecords.h"

using ztsim::Bytes;

namespace {

bool Put(const std::string &folder, const std::string &name, const Bytes &b)
{
    mkdir(folder.c_str(), 0755);
    FILE *f = std::fopen((folder + "/" + name).c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

Bytes Words(std::initializer_list<uint32_t> words, size_t size)
{
    Bytes b;
    for (uint32_t w : words)
        ztsim::Put32(b, w);
    b.resize(size, 0);
    return b;
}

void Append(Bytes &log, const Bytes &record)
{
    log.insert(log.end(), record.begin(), record.end());
}

} // namespace

bool ExportSeeds(const std::string &root)
{
    const std::string status = root + "/fuzz_print_api_status", logs = root + "/fuzz_print_api_log";
    ztsim::PrinterState state;
    state.statusSeed = 5;
    Bytes cut = ztsim::StatusRecord792(state);
    cut.resize(633);
    bool ok =
        Put(status, "control-792", ztsim::StatusRecord792(state)) &&
        Put(status, "job-port-780", ztsim::BuildStatusRecord(ztsim::StatusKind::Ztq8HvEnhanceRealtime, 9).bytes) &&
        Put(status, "cut-633", cut) && Put(status, "ink-versions", {0, 0, 0, 0, 0, 5, 1, 6, 6, 7, 10, 9});

    // A job with its settings, a print with counters, an error, a warning
    // and maintenance events; then a record that asks for 255 bytes.
    const uint32_t t = 773150400;
    Bytes job = Words({1, 0xA1}, 196);
    job[11] = 1;
    job[52] = 'P';
    Bytes log;
    Append(log, ztsim::LogRecord(t, 0x00010000, 4, {}));
    Append(log, ztsim::LogRecord(t + 1, 0x90110000, 4, job));
    Append(log, ztsim::LogRecord(t + 2, 0x90080000, 4, Words({0, 0x41424300}, 36)));
    Append(log, ztsim::LogRecord(t + 3, 0x90120000, 4, Words({0, 1, 0, 0, 0x04B00000, 0x01013200}, 32)));
    Append(log, ztsim::LogRecord(t + 4, 0x90140000, 4, Words({0, 0, 0, 0, 0x00000100, 0, 0x00000001}, 28)));
    Append(log, ztsim::LogRecord(t + 5, 0x91000000, 4, Words({1, 0xA1}, 8)));
    Append(log, ztsim::LogRecord(t + 6, 0x92000000, 4, Words({4, 1}, 8)));
    Append(log, ztsim::LogRecord(t + 7, 0x91010000, 4, Words({0, 0, 25, 60}, 16)));
    Append(log, ztsim::LogRecord(t + 8, 0x00A00001, 1, {}));
    Append(log, ztsim::LogRecord(t + 9, 0x77000000, 3, {}));
    Append(log, ztsim::LogRecord(t + 10, 0x30630000, 4, {1, 0, 0xFF, 0x81}));
    Append(log, ztsim::LogRecord(t + 11, 0x92010000, 4, Words({2, 3}, 8)));
    Append(log, ztsim::LogRecord(t + 12, 0x12620000, 4, {'1', '.', '0', 0}));
    Append(log, ztsim::LogRecord(t + 13, 0x30600000, 4, {1, 1, 0, 0, 7, 0, 0, 0}));
    ok = Put(logs, "prints-and-events", log) && ok;
    Bytes big = log;
    Append(big, ztsim::LogRecord(t + 14, 0x90110000, 4, Bytes(255, 0xEE)));
    Append(big, ztsim::LogRecord(t + 15, 0x90120000, 4, Words({0, 15}, 8)));
    return Put(logs, "long-record", big) && ok;
}
