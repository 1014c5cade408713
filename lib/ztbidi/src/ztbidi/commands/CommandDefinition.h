// How a command class describes its printer command.
#pragma once

#include <cstdint>

namespace ZtBidi::commands {

// Holds the three values a command job needs. CreateCommandJob reads the maintenance flag and
// request id, and ParseCommandResponse reads the response id.
class CommandDefinition {
 public:
  CommandDefinition() = default;
  explicit CommandDefinition(bool maintenanceModeRequired) : maintenanceModeRequired_(maintenanceModeRequired) {}
  explicit CommandDefinition(uint16_t requestID) : requestID_(requestID) {}
  CommandDefinition(bool maintenanceModeRequired, uint16_t requestID, uint16_t responseID)
      : maintenanceModeRequired_(maintenanceModeRequired), requestID_(requestID), responseID_(responseID) {}

  // Each setter returns the object so calls chain, as in
  // CommandDefinition().SetRequestID(27).SetResponseID(4).
  CommandDefinition& SetIsMaintenanceModeRequired(bool v) {
    maintenanceModeRequired_ = v;
    return *this;
  }
  CommandDefinition& SetRequestID(uint16_t v) {
    requestID_ = v;
    return *this;
  }
  CommandDefinition& SetResponseID(uint16_t v) {
    responseID_ = v;
    return *this;
  }

  // Maintenance mode (request 22) must precede the command in the same job.
  bool IsMaintenanceModeRequired() const { return maintenanceModeRequired_; }
  uint16_t RequestID() const { return requestID_; }
  uint16_t ResponseID() const { return responseID_; }

 private:
  // A default-built definition has no maintenance step and both ids 0.
  bool maintenanceModeRequired_ = false;
  uint16_t requestID_ = 0;
  uint16_t responseID_ = 0;
};

}  // namespace ZtBidi::commands
