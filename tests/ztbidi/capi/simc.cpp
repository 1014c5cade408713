/*
 * Wraps one ztsim::Simulator behind the C interface the C tests use. simc_start makes a loopback
 * address from the process id and n, starts the simulator, and gives NULL if Start fails.
 * simc_set_parts_log copies the simulator state, changes it and writes it back. The request
 * readers copy what the simulator received.
 */
#include "simc.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "sim/Simulator.h"

struct simc {
  std::string address;
  std::unique_ptr<ztsim::Simulator> sim;
};

// The address is made from the process id so parallel tests never meet.
simc* simc_start(int n, int padding_model) {
  // Example: for pid 12345, 12345 % 200 = 145 gives 165, and 12345 / 200 % 250 = 61 gives 62, so n
  // = 1 gets 127.165.62.1.
  unsigned pid = static_cast<unsigned>(getpid());
  auto* s = new simc;
  s->address = "127." + std::to_string(20 + pid % 200) + "." + std::to_string(1 + pid / 200 % 250) + "." +
               std::to_string(n);
  ztsim::Config c;
  c.address = s->address;
  c.paddingModel = padding_model;
  s->sim = std::make_unique<ztsim::Simulator>(c);
  if (!s->sim->Start()) {
    delete s;
    return nullptr;
  }
  return s;
}

void simc_stop(simc* sim) { delete sim; }

const char* simc_address(const simc* sim) { return sim->address.c_str(); }

void simc_set_parts_log(simc* sim, size_t size, uint16_t reply_id) {
  ztsim::PrinterState state = sim->sim->State();
  state.jobs.partsLog.assign(size, 0);
  // The fill byte is i * 7 cut to 8 bits, for example i = 37 gives 259, which becomes 3.
  for (size_t i = 0; i < size; ++i) state.jobs.partsLog[i] = uint8_t(i * 7);
  state.jobs.partsLogReplyId = reply_id;
  sim->sim->SetState(state);
}

size_t simc_requests(const simc* sim) { return sim->sim->Requests().size(); }

bool simc_request(const simc* sim, size_t index, simc_job* out) {
  const auto requests = sim->sim->Requests();
  if (index >= requests.size()) return false;
  const ztsim::ReceivedJob& j = requests[index];
  *out = simc_job{};
  out->well_formed = j.wellFormed;
  out->data_length = j.dataLength;
  out->job_length = j.jobLength;
  out->commands = j.commands.size();
  if (!j.commands.empty()) {
    const auto& c = j.commands.back();
    out->last_id = c.id;
    // Only up to 64 bytes of the last command's payload are copied; last_payload_size gives the
    // copied length, not the full payload length.
    out->last_payload_size = std::min(c.payload.size(), sizeof out->last_payload);
    std::memcpy(out->last_payload, c.payload.data(), out->last_payload_size);
  }
  return true;
}
