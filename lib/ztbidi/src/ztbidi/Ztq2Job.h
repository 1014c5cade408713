// Request and reply jobs of the print channel: a job-start header, command
// frames and a job-end header; a request goes out after a zero lead-in and
// with the tail padding of the printer's model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "ModelCode.h"

namespace ZtBidi {

namespace communications {
class Connector;
}

constexpr size_t kJobStartSize = 32;
constexpr size_t kJobEndSize = 16;
constexpr size_t kCommandHeaderSize = 8;
constexpr size_t kJobLeadInSize = 2432;  // zeros sent ahead of every request job

struct JobStart {
  uint8_t kind = 0;
  uint8_t jobClass = 0;
  uint32_t jobId = 0;
  std::vector<uint8_t> Serialize() const;
};

struct JobEnd {
  uint8_t kind = 0;
  uint32_t jobId = 0;
  std::vector<uint8_t> Serialize() const;
};

struct Command {
  uint16_t id = 0;
  std::vector<uint8_t> payload;
  std::vector<uint8_t> Serialize() const;
};

struct RequestCommand {
  Command command;
  uint8_t responseCount = 1;  // reply commands this request expects
};

struct ModelParams {
  size_t reserveSize;
  size_t blockSize;
  size_t zeroRunLength;
  bool zeroRunFirst;
};

// Padding rules by model; a model missing here is served like code 0.
extern const std::map<ModelCode, ModelParams> kModelParams;
const ModelParams& ModelParamsFor(ModelCode code);

struct Ztq2Job {
  JobStart start;
  std::vector<Command> commands;
  JobEnd end;

  std::vector<uint8_t> Serialize(std::unique_ptr<communications::Connector>& connector) const;
  std::vector<uint8_t> Serialize(ModelCode model) const;
};

struct Ztq2RequestJob {
  JobStart start;
  std::vector<RequestCommand> commands;
  JobEnd end;

  // Asks the connector for the printer's model (may query it by SNMP) first.
  std::vector<uint8_t> Serialize(std::unique_ptr<communications::Connector>& connector) const;
  std::vector<uint8_t> Serialize(ModelCode model) const;
  size_t RequiredResponseCount() const;
};

// The model whose padding a job for this connector gets: the device's own
// answer, else the queue's driver (whose failure reaches the caller).
ModelCode ModelCodeForPadding(std::unique_ptr<communications::Connector>& connector);

}  // namespace ZtBidi
