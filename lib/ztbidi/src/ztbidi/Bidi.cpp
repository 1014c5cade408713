// The operation object itself: job ids, the exchange, maintenance mode and
// the device information.
#include "Bidi.h"

#include <optional>

#include "BidiExchange.h"
#include "commands/Actions.h"

namespace ZtBidi {

namespace {
constexpr int64_t kJobIdTick = 10'000'000;  // ns in the job id's 10-ms unit
constexpr uint64_t kJobIdModulus = 0xFFFFFFFFu;

std::unique_ptr<communications::Connector> Connect(const Printer& printer) {
  std::unique_ptr<communications::Connector> connector = printer.CreateConnector();
  if (!connector) throw Error::PrinterNotFound();
  return connector;
}
}  // namespace

std::chrono::nanoseconds SteadyNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

uint32_t JobIdFromSteadyTime(std::chrono::nanoseconds t) {
  const int64_t ticks = t.count() / kJobIdTick;
  return static_cast<uint32_t>(static_cast<uint64_t>(ticks < 0 ? 0 : ticks) % kJobIdModulus);
}

namespace detail {

Exchange::Exchange(const Printer& printer, SteadyClockNow now)
    : tick_(now()), client_(Connect(printer)), jobId_(JobIdFromSteadyTime(tick_)) {}

std::string JsonText(const nlohmann::json& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
}

}  // namespace detail

void Bidi::ExecuteMaintenanceMode() const {
  detail::CheckResponseCode(detail::ExecuteCommand(*printer_, now_, commands::ExecuteMaintenanceMode()));
}

DeviceInfo Bidi::GetDeviceInfo() const {
  const std::optional<std::string> name = printer_->PrinterName();
  std::unique_ptr<communications::Connector> connector = Connect(*printer_);
  DeviceInfo info;
  if (!name) return info;
  info.driver = DeviceInfo::ModelCodeFromDriver(connector);
  try {
    info.device = DeviceInfo::ModelCodeFromIEEE1284DeviceID(connector);
  } catch (const Error& e) {
    // Only a printer that cannot be reached is a failure; a printer that
    // answers oddly simply has no model of ours.
    switch (static_cast<ErrorCode>(e.Code())) {
      case ErrorCode::PrinterNotFound:
      case ErrorCode::PrinterNotConnected:
      case ErrorCode::Timeout:
      case ErrorCode::UsbPortBusy:
      case ErrorCode::CommunicationError:
        throw;
      default:
        info.device = ModelCode::Unknown;
    }
  }
  return info;
}

}  // namespace ZtBidi
