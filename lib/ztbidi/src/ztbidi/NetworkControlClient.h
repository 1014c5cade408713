// One exchange on the printer's network control port: a fresh connection,
// one request frame out, one reply frame back, the connection closed.
#pragma once

#include <cstddef>
#include <memory>

#include "Printer.h"
#include "communications/Connector.h"
#include "control/Frame.h"

namespace ZtBidi {

constexpr size_t kControlReadBufferSize = 1 << 20;

// What a reply may cost. Time is bounded by the connection itself: each read
// waits at most the connector's read time-out, and the connection's whole
// life (this one exchange) at most its exchange time-out; either gives 1005.
struct ControlExchangeLimits {
  control::ReplyLimits record;  // replies collected whole
  // Replies handed on piece by piece (the parts log) are not collected, so
  // they may be larger.
  control::ReplyLimits streamed{64 * 1024, uint64_t(256) << 20};
};

class NetworkControlClient {
 public:
  explicit NetworkControlClient(std::unique_ptr<communications::Connector> connector,
                                ControlExchangeLimits limits = {});

  // The one reply frame. Errors: 1003 connector not connected, 1002 not a
  // network printer (nothing is opened), 1011 request not sent, 1005 time-out,
  // 1006 malformed, cut or oversized reply.
  control::Response Request(const control::Request& request);
  // The reply frame's payload through the callback, as Response::Parse does.
  void Request(const control::Request& request, const control::ResponseCallback& callback);

 private:
  template <typename Read>
  void Exchange(const control::Request& request, Read read);

  std::unique_ptr<communications::Connector> connector_;
  ControlExchangeLimits limits_;
};

// One exchange with a request class T: T::CreateRequest() out, T::ParseResponse
// of the reply back, on a new connector of the printer.
template <typename T>
typename T::ResponseType Execute(const Printer& printer, const T& request) {
  NetworkControlClient client(printer.CreateConnector());
  return request.ParseResponse(client.Request(request.CreateRequest()));
}

}  // namespace ZtBidi
