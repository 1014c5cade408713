/*
 * Sends one request job to the printer over USB or TCP and reads reply jobs until the request's
 * expected number of reply commands has arrived. Each Request overload goes through Dispatch,
 * which checks the connection, picks the path from the connector's interface and maps transport
 * exceptions to library errors. Every path first sends, then wraps the returned stream in a
 * BasicInputStream, then loops in ReadUntilAnswered. Only replies whose job id matches the
 * request's count toward that number; they are collected as jobs or streamed to a callback as
 * whole commands or payload pieces.
 */
#include "ZtqJobClient.h"

#include <stdexcept>

#include "BasicInputStream.h"
#include "Error.h"

namespace ZtBidi {

using communications::Stream;

namespace {

// A false return from SendData becomes CommunicationError.
void Send(Stream& stream, const std::vector<uint8_t>& bytes) {
  if (!stream.SendData(bytes.data(), bytes.size())) throw Error::CommunicationError();
}

// Reads reply commands until the request's expected count has arrived.
template <typename ReadOne>
void ReadUntilAnswered(const Ztq2RequestJob& job, ReadOne readOne) {
  // With a required count of 3, reads returning 2, 0 and 1 stop the loop. With 0 nothing is read.
  // A matching reply without commands also counts as idle, and kMaxIgnoredReplies+1 idle reads in
  // a row throw.
  size_t required = job.RequiredResponseCount();
  size_t accepted = 0;
  size_t idle = 0;
  while (accepted < required) {
    size_t n = readOne();
    accepted += n;
    // A peer that keeps sending other jobs' replies must not hold the caller forever.
    idle = n ? 0 : idle + 1;
    if (idle > kMaxIgnoredReplies) throw Error::IncorrectResponse();
  }
}

}  // namespace

ZtqJobClient::ZtqJobClient(std::unique_ptr<communications::Connector> connector) : connector_(std::move(connector)) {}

// A connector reporting 0 gets the default USB packet size.
size_t ZtqJobClient::MaxPacketSize() {
  size_t n = connector_->MaxPacketSize();
  return n ? n : kDefaultUsbPacketSize;
}

// The return type follows the lambdas, so the void callback overloads go through it as well.
// UsbPortBusyException is mapped only on USB. Other exceptions pass through, and any other
// interface value throws std::domain_error.
template <typename Usb, typename Network>
auto ZtqJobClient::Dispatch(Usb usb, Network network) -> decltype(usb()) {
  if (!connector_->IsConnected()) throw Error::PrinterNotConnected();
  int kind = connector_->Interface();
  if (kind == communications::kUsbInterface) {
    try {
      return usb();
    } catch (const communications::UsbPortBusyException&) {
      throw Error::UsbPortBusy();
    } catch (const communications::TimeoutException&) {
      throw Error::Timeout();
    }
  }
  if (kind == communications::kNetworkInterface) {
    try {
      return network();
    } catch (const communications::TimeoutException&) {
      throw Error::Timeout();
    }
  }
  throw std::domain_error("Invalid protocol type.");
}

std::vector<Ztq2Job> ZtqJobClient::Request(const Ztq2RequestJob& job) {
  return Dispatch([&] { return RequestViaUsb(job); }, [&] { return RequestViaZtq2NetworkBidi(job); });
}
void ZtqJobClient::Request(const Ztq2RequestJob& job, const CommandCallback& callback) {
  Dispatch([&] { RequestViaUsb(job, callback); }, [&] { RequestViaZtq2NetworkBidi(job, callback); });
}
void ZtqJobClient::Request(const Ztq2RequestJob& job, const PayloadPieceCallback& callback) {
  Dispatch([&] { RequestViaUsb(job, callback); }, [&] { RequestViaZtq2NetworkBidi(job, callback); });
}

// USB: the port is opened first, then the job is serialised and sent as it stands.
std::unique_ptr<Stream> ZtqJobClient::SendViaUsb(const Ztq2RequestJob& job) {
  auto stream = connector_->OpenUsb();
  // Serialising with the connector may query the printer for its model while the port is already
  // open.
  std::vector<uint8_t> bytes = job.Serialize(connector_);
  Send(*stream, bytes);
  return stream;
}

// TCP: the job travels in one "@@" block to the job port.
std::unique_ptr<Stream> ZtqJobClient::SendViaNetwork(const Ztq2RequestJob& job) {
  auto stream = connector_->OpenNetwork(kJobPort);
  std::vector<uint8_t> bytes = SerializeAsZtq2NetworkBidi(job.Serialize(connector_));
  Send(*stream, bytes);
  return stream;
}

std::vector<Ztq2Job> ZtqJobClient::RequestViaUsb(const Ztq2RequestJob& job) {
  std::vector<Ztq2Job> result;
  auto stream = SendViaUsb(job);
  BasicInputStream<char> in(*stream, MaxPacketSize());
  ReadUntilAnswered(job, [&] {
    Ztq2Job reply = ParseZtq2Job(in);
    // A reply for another job id is dropped and returns 0, which counts toward the idle limit.
    if (reply.start.jobId != job.start.jobId) return size_t(0);
    size_t n = reply.commands.size();
    result.push_back(std::move(reply));
    return n;
  });
  return result;
}

void ZtqJobClient::RequestViaUsb(const Ztq2RequestJob& job, const CommandCallback& callback) {
  auto stream = SendViaUsb(job);
  BasicInputStream<char> in(*stream, MaxPacketSize());
  // WalkZtq2Job filters by job id itself and returns only the commands it handed to the callback.
  ReadUntilAnswered(job, [&] { return WalkZtq2Job(job.start.jobId, in, callback); });
}

void ZtqJobClient::RequestViaUsb(const Ztq2RequestJob& job, const PayloadPieceCallback& callback) {
  auto stream = SendViaUsb(job);
  BasicInputStream<char> in(*stream, MaxPacketSize());
  ReadUntilAnswered(job, [&] { return WalkZtq2Job(job.start.jobId, in, callback); });
}

std::vector<Ztq2Job> ZtqJobClient::RequestViaZtq2NetworkBidi(const Ztq2RequestJob& job) {
  std::vector<Ztq2Job> result;
  auto stream = SendViaNetwork(job);
  BasicInputStream<char> in(*stream, kNetworkReadBufferSize);
  ReadUntilAnswered(job, [&] {
    size_t n = 0;
    // One "@@" block can hold several jobs, so the counts of the matching ones are added.
    for (auto& reply : ParseZtq2NetworkBidi(in)) {
      if (reply.start.jobId != job.start.jobId) continue;
      n += reply.commands.size();
      result.push_back(std::move(reply));
    }
    return n;
  });
  return result;
}

void ZtqJobClient::RequestViaZtq2NetworkBidi(const Ztq2RequestJob& job, const CommandCallback& callback) {
  auto stream = SendViaNetwork(job);
  BasicInputStream<char> in(*stream, kNetworkReadBufferSize);
  // Each call skips to the next "@@" block header and walks the one job that follows it.
  ReadUntilAnswered(job, [&] { return WalkZtq2NetworkBidi(job.start.jobId, in, callback); });
}

void ZtqJobClient::RequestViaZtq2NetworkBidi(const Ztq2RequestJob& job, const PayloadPieceCallback& callback) {
  auto stream = SendViaNetwork(job);
  BasicInputStream<char> in(*stream, kNetworkReadBufferSize);
  ReadUntilAnswered(job, [&] { return WalkZtq2NetworkBidi(job.start.jobId, in, callback); });
}

}  // namespace ZtBidi
