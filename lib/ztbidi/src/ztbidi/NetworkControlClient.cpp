/*
 * Sends one control request on a newly opened network stream to the control port, then reads the
 * reply frame from a buffered input stream. Both Request overloads go through Exchange, so they
 * share the connection checks, the send and the time-out mapping. They differ only in how the
 * reply is parsed: whole under the record limits, or piece by piece to a callback under the larger
 * streamed limits.
 */
#include "NetworkControlClient.h"

#include "BasicInputStream.h"
#include "Error.h"

namespace ZtBidi {

using communications::Stream;
using communications::TimeoutException;

NetworkControlClient::NetworkControlClient(std::unique_ptr<communications::Connector> connector,
                                           ControlExchangeLimits limits)
    : connector_(std::move(connector)), limits_(limits) {}

template <typename Read>
void NetworkControlClient::Exchange(const control::Request& request, Read read) {
  // Both checks run before the request is serialized or the port opened, so a refused call sends
  // nothing.
  if (!connector_->IsConnected()) throw Error::PrinterNotConnected();
  if (connector_->Interface() != communications::kNetworkInterface) throw Error::UnsupportedPrinter();
  const std::vector<uint8_t> bytes = request.Serialize();
  try {
    std::unique_ptr<Stream> stream = connector_->OpenNetwork(control::kControlPort);
    if (!stream->SendData(bytes.data(), bytes.size())) throw Error::CommunicationError();
    BasicInputStream<char> in(*stream, kControlReadBufferSize);
    read(in);
  } catch (const TimeoutException&) {
    // The same code as a time-out on the job port.
    throw Error::Timeout();
  }
}

control::Response NetworkControlClient::Request(const control::Request& request) {
  control::Response response;
  Exchange(request, [&](std::istream& in) { response = control::Response::Parse(in, limits_.record); });
  return response;
}

void NetworkControlClient::Request(const control::Request& request, const control::ResponseCallback& callback) {
  Exchange(request, [&](std::istream& in) { control::Response::Parse(in, callback, limits_.streamed); });
}

}  // namespace ZtBidi
