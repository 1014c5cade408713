/*
 * Reads the simulator's JSON state file into a Config and ScriptedReplies, and formats received
 * requests as JSON log lines. ReadStateFile parses the whole document, then looks up each
 * top-level key in the table that Keys builds once, and passes the value to that row's setter.
 * Setters convert values with nlohmann::json and the local hex and id helpers, which throw on bad
 * input. ReadStateFile turns any throw into a message naming the file and key. JobRequestLines and
 * ControlRequestLine are independent of reading and encode payloads with ToHex.
 */
#include "StateFile.h"

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace ztsim {

namespace {

using nlohmann::json;

// Reads two hex digits per byte, so "0aff" becomes {0x0a, 0xff}. A value that is not a string
// throws from get, and an odd length throws here.
Bytes Hex(const json &v)
{
    const std::string s = v.get<std::string>();
    if (s.size() % 2)
        throw std::runtime_error("odd hex length");
    Bytes b;
    for (size_t i = 0; i < s.size(); i += 2)
        b.push_back(uint8_t(std::stoul(s.substr(i, 2), nullptr, 16)));
    return b;
}

// Writes lowercase, high nibble first, so 0xA5 becomes "a5"; this is the form Hex reads back.
std::string ToHex(const Bytes &b)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (uint8_t c : b) {
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

// The length must match exactly; for example, a MAC needs 12 hex digits.
template <size_t N> std::array<uint8_t, N> Fixed(const json &v)
{
    Bytes b = Hex(v);
    if (b.size() != N)
        throw std::runtime_error("needs " + std::to_string(N) + " bytes");
    std::array<uint8_t, N> a{};
    std::copy(b.begin(), b.end(), a.begin());
    return a;
}

uint16_t Id(const std::string &key)
{
    // Base 0 accepts decimal, 0x-prefixed hex and leading-zero octal, so "0x1F" and "31" name the
    // same id. Values over 0xFFFF throw instead of being truncated.
    const unsigned long n = std::stoul(key, nullptr, 0);
    if (n > 0xFFFF)
        throw std::runtime_error("command id out of range");
    return uint16_t(n);
}

SnmpMode SnmpModeOf(const std::string &s)
{
    static const std::map<std::string, SnmpMode> modes = {{"answer", SnmpMode::Answer},
                                                          {"silent", SnmpMode::Silent},
                                                          {"noSuchObject", SnmpMode::NoSuchObject},
                                                          {"wrongType", SnmpMode::WrongType},
                                                          {"errorStatus", SnmpMode::ErrorStatus}};
    auto it = modes.find(s);
    // The throw is caught in ReadStateFile and reported with the key.
    if (it == modes.end())
        throw std::runtime_error("unknown SNMP mode " + s);
    return it->second;
}

// Log packets: a hex string per packet (numbered in order, the last one
// marked last) or {sequence, last, data} for packets out of order.
std::vector<LogPacket> LogPacketsOf(const json &v)
{
    std::vector<LogPacket> out;
    for (size_t i = 0; i < v.size(); ++i) {
        LogPacket p;
        // In the string form, the position is the sequence and only the final entry is last; for
        // example, ["aa", "bb"] gives (0, not last) and (1, last).
        if (v[i].is_string()) {
            p = LogPacket{uint32_t(i), i + 1 == v.size(), Hex(v[i])};
        } else {
            // In the object form, the sequence is required and last defaults to false.
            p.sequence = v[i].at("sequence").get<uint32_t>();
            p.last = v[i].value("last", false);
            p.data = Hex(v[i].at("data"));
        }
        out.push_back(std::move(p));
    }
    return out;
}

using Setter = std::function<void(const json &, Config &, ScriptedReplies &)>;

// One row per key of the state file.
const std::map<std::string, Setter> &Keys()
{
    // Built on first use and kept for later calls. Every setter receives both targets and writes
    // only the one its key concerns.
    static const std::map<std::string, Setter> keys = {
      {"deviceId", [](const json& v, Config& c, ScriptedReplies&) { c.state.deviceId = v.get<std::string>(); }},
      {"modelCode", [](const json& v, Config& c, ScriptedReplies&) { c.state.modelCode = v.get<int>(); }},
      {"paddingModel", [](const json& v, Config& c, ScriptedReplies&) { c.paddingModel = v.get<int>(); }},
      {"resultCode", [](const json& v, Config& c, ScriptedReplies&) { c.state.resultCode = v.get<uint32_t>(); }},
      {"statusSeed", [](const json& v, Config& c, ScriptedReplies&) { c.state.statusSeed = v.get<uint32_t>(); }},
      {"maintenanceMode",
       [](const json& v, Config& c, ScriptedReplies&) { c.state.maintenanceMode = v.get<bool>(); }},
      {"snmp", [](const json& v, Config& c, ScriptedReplies&) { c.snmp.mode = SnmpModeOf(v.get<std::string>()); }},
      {"logPackets", [](const json& v, Config& c, ScriptedReplies&) { c.state.jobs.logPackets = LogPacketsOf(v); }},
      {"partsLog", [](const json& v, Config& c, ScriptedReplies&) { c.state.jobs.partsLog = Hex(v); }},
      {"partsLogCode",
       [](const json& v, Config& c, ScriptedReplies&) { c.state.jobs.partsLogCode = v.get<uint32_t>(); }},
      {"partsLogReplyId",
       [](const json& v, Config& c, ScriptedReplies&) { c.state.jobs.partsLogReplyId = v.get<uint16_t>(); }},
      {"partsLogDigits18",
       [](const json& v, Config& c, ScriptedReplies&) { c.state.jobs.partsLogDigits18 = v.get<std::string>(); }},
      {"partsLogSerial",
       [](const json& v, Config& c, ScriptedReplies&) { c.state.jobs.partsLogSerial = v.get<std::string>(); }},
      {"eeprom",
       [](const json& v, Config& c, ScriptedReplies&) {
         // Cleared first, so the file's blocks replace any earlier ones instead of merging with
         // them.
         c.state.jobs.eeprom.clear();
         for (auto& [block, b] : v.items())
           c.state.jobs.eeprom[Id(block)] = EepromBlock{b.at("header1").get<uint32_t>(), Hex(b.at("data"))};
       }},
      {"polyesterExpiration",
       [](const json& v, Config& c, ScriptedReplies&) { c.state.jobs.polyesterExpiration = v.get<uint32_t>(); }},
      {"polyesterPrinterTime",
       [](const json& v, Config& c, ScriptedReplies&) { c.state.jobs.polyesterPrinterTime = v.get<uint32_t>(); }},
      {"polyesterDisabled",
       [](const json& v, Config& c, ScriptedReplies&) { c.state.jobs.polyesterDisabled = v.get<bool>(); }},
      {"status", [](const json& v, Config& c, ScriptedReplies&) { c.state.settings.status = Fixed<28>(v); }},
      {"firmware",
       [](const json& v, Config& c, ScriptedReplies&) {
         c.state.settings.firmware.clear();
         // Each entry must be an array of at least two elements, [id, value]; a shorter one makes
         // at() throw.
         for (const json& p : v) c.state.settings.firmware.emplace_back(p.at(0).get<uint16_t>(), p.at(1).get<uint32_t>());
       }},
      {"digits18", [](const json& v, Config& c, ScriptedReplies&) { c.state.settings.digits18 = v.get<std::string>(); }},
      {"serial", [](const json& v, Config& c, ScriptedReplies&) { c.state.settings.serial = v.get<std::string>(); }},
      {"mac", [](const json& v, Config& c, ScriptedReplies&) { c.state.settings.mac = Fixed<6>(v); }},
      {"inkVersions", [](const json& v, Config& c, ScriptedReplies&) { c.state.settings.inkVersions = Hex(v); }},
      {"startPrintValue",
       [](const json& v, Config& c, ScriptedReplies&) { c.state.settings.startPrintValue = v.get<uint32_t>(); }},
      {"hostName", [](const json& v, Config& c, ScriptedReplies&) { c.state.settings.hostName = v.get<std::string>(); }},
      {"ipConfiguration",
       [](const json& v, Config& c, ScriptedReplies&) { c.state.settings.ipConfiguration = v.get<uint32_t>(); }},
      {"humidifyExtension",
       [](const json& v, Config& c, ScriptedReplies&) { c.state.settings.humidifyExtension = v.get<uint8_t>(); }},
      {"wallClock", [](const json& v, Config& c, ScriptedReplies&) { c.state.settings.wallClock = v.get<uint32_t>(); }},
      {"utcOffset", [](const json& v, Config& c, ScriptedReplies&) { c.state.settings.utcOffset = v.get<int32_t>(); }},
      // {"<request command>": [{"id": reply command, "payload": hex}, ...]}; [] for no reply.
      {"replies",
       [](const json& v, Config&, ScriptedReplies& r) {
         // Each request id replaces only its own list in r.job, so ids the file does not name keep
         // what was there. A missing payload gives no bytes.
         for (auto& [id, list] : v.items()) {
           std::vector<ReplyCommand> replies;
           for (const json& one : list)
             replies.push_back(ReplyCommand{one.at("id").get<uint16_t>(), Hex(one.value("payload", json(""))) });
           r.job[Id(id)] = replies;
         }
       }},
      // {"<command>": {"command": reply command, "payload": hex}}
      {"controlReplies",
       [](const json& v, Config&, ScriptedReplies& r) {
         // Same per-id replacement as the job replies, with one reply per command.
         for (auto& [id, one] : v.items())
           r.control[Id(id)] = ControlReply{one.at("command").get<uint16_t>(), Hex(one.value("payload", json("")))};
       }},
  };
    return keys;
}

} // namespace

bool ReadStateFile(const std::string &path, Config &config, ScriptedReplies &replies, std::string &error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    // Parsing without exceptions returns a discarded value on a syntax error, which is then
    // reported like a non-object.
    const json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = path + ": not a JSON object";
        return false;
    }
    // Stops at the first bad key or value, but setters that ran before it have already changed
    // config and replies.
    for (auto &[key, value] : doc.items()) {
        auto row = Keys().find(key);
        if (row == Keys().end()) {
            error = path + ": unknown key " + key;
            return false;
        }
        try {
            row->second(value, config, replies);
        } catch (const std::exception &e) {
            error = path + ": " + key + ": " + e.what();
            return false;
        }
    }
    return true;
}

std::string JobRequestLines(const ReceivedJob &job, size_t index)
{
    // A malformed job gives one line carrying its problem and no commands.
    if (!job.wellFormed)
        return json{{"port", "job"}, {"job", index}, {"problem", job.problem}}.dump() + "\n";
    std::string lines;
    for (const ReceivedCommand &c : job.commands)
        lines += json{{"port", "job"}, {"job", index}, {"command", c.id}, {"payload", ToHex(c.payload)}}.dump() + "\n";
    return lines;
}

std::string ControlRequestLine(const ControlRequest &request)
{
    // The payload is logged even for a malformed request, and "problem" is added only in that
    // case.
    json line{{"port", "control"}, {"command", request.command}, {"payload", ToHex(request.payload)}};
    if (!request.wellFormed)
        line["problem"] = request.problem;
    // dump() writes compact single-line JSON, so each call gives one line.
    return line.dump() + "\n";
}

} // namespace ztsim
