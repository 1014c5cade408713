// One request/reply exchange with a printer over its print channel.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "Ztq2Job.h"
#include "Ztq2Parse.h"
#include "communications/Connector.h"

namespace ZtBidi {

constexpr uint16_t kJobPort = 48000;
constexpr size_t kDefaultUsbPacketSize = 512;
constexpr size_t kNetworkReadBufferSize = 1 << 20;
// Replies in a row that answer nothing of the request before it is given up.
constexpr size_t kMaxIgnoredReplies = 1024;

class ZtqJobClient {
 public:
  explicit ZtqJobClient(std::unique_ptr<communications::Connector> connector);

  // The reply jobs carrying the request's job id, in arrival order.
  std::vector<Ztq2Job> Request(const Ztq2RequestJob& job);
  void Request(const Ztq2RequestJob& job, const CommandCallback& callback);
  void Request(const Ztq2RequestJob& job, const PayloadPieceCallback& callback);

  std::vector<Ztq2Job> RequestViaUsb(const Ztq2RequestJob& job);
  void RequestViaUsb(const Ztq2RequestJob& job, const CommandCallback& callback);
  void RequestViaUsb(const Ztq2RequestJob& job, const PayloadPieceCallback& callback);
  std::vector<Ztq2Job> RequestViaZtq2NetworkBidi(const Ztq2RequestJob& job);
  void RequestViaZtq2NetworkBidi(const Ztq2RequestJob& job, const CommandCallback& callback);
  void RequestViaZtq2NetworkBidi(const Ztq2RequestJob& job, const PayloadPieceCallback& callback);

  size_t MaxPacketSize();

 private:
  template <typename Usb, typename Network>
  auto Dispatch(Usb usb, Network network) -> decltype(usb());

  std::unique_ptr<communications::Stream> SendViaUsb(const Ztq2RequestJob& job);
  std::unique_ptr<communications::Stream> SendViaNetwork(const Ztq2RequestJob& job);

  std::unique_ptr<communications::Connector> connector_;
};

}  // namespace ZtBidi
