#include "NetworkControlClient.h"

#include "BasicInputStream.h"
#include "Error.h"

namespace ZtBidi {

using communications::Stream;
using communications::TimeoutException;
using Clock = std::chrono::steady_clock;

namespace {

// Holds a stream to the exchange's deadline, also where the stream's own
// waits would run longer (a printer dripping its reply).
class DeadlineStream : public Stream {
 public:
  DeadlineStream(Stream& inner, Clock::time_point deadline) : inner_(inner), deadline_(deadline) {
  }
  bool SendData(const uint8_t* data, size_t size) override {
    Check("Timeout: not ready to write.");
    return inner_.SendData(data, size);
  }
  size_t RecieveData(std::vector<uint8_t>& buffer, bool& ok) override {
    Check("Timeout: no data to read.");
    return inner_.RecieveData(buffer, ok);
  }

 private:
  void Check(const char* text) const {
    if (Clock::now() >= deadline_) throw TimeoutException(text);
  }
  Stream& inner_;
  Clock::time_point deadline_;
};

}  // namespace

NetworkControlClient::NetworkControlClient(std::unique_ptr<communications::Connector> connector,
                                           ControlExchangeLimits limits)
    : connector_(std::move(connector)), limits_(limits) {}

template <typename Read>
void NetworkControlClient::Exchange(const control::Request& request, Read read) {
  if (!connector_->IsConnected()) throw Error::PrinterNotConnected();
  if (connector_->Interface() != communications::kNetworkInterface) throw Error::UnsupportedPrinter();
  const std::vector<uint8_t> bytes = request.Serialize();
  try {
    const auto deadline = Clock::now() + limits_.exchange;
    std::unique_ptr<Stream> connection = connector_->OpenNetwork(control::kControlPort);
    DeadlineStream stream(*connection, deadline);
    if (!stream.SendData(bytes.data(), bytes.size())) throw Error::CommunicationError();
    BasicInputStream<char> in(stream, kControlReadBufferSize);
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
