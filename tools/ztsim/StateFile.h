// The ztsim program's files: the printer's state and scripted replies read
// from a JSON file (--state), and the requests written as JSON lines (--log).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/Simulator.h"

namespace ztsim {

// Replies that replace the command table's, by request command.
struct ScriptedReplies {
    std::map<uint16_t, std::vector<ReplyCommand>> job;
    std::map<uint16_t, ControlReply> control;
};

// Reads the state file into the configuration and the scripted replies.
// False (with `error`) on unreadable JSON, an unknown key or a value of the
// wrong kind.
bool ReadStateFile(const std::string &path, Config &config, ScriptedReplies &replies, std::string &error);

// One JSON line per request command (job port) or request (control port).
std::string JobRequestLines(const ReceivedJob &job, size_t index);
std::string ControlRequestLine(const ControlRequest &request);

} // namespace ztsim
