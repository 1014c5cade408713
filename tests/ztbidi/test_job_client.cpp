// The job client over in-memory streams: counting replies, skipping foreign
// jobs, mapping transport exceptions.
#include <gtest/gtest.h>

#include <deque>

#include "Error.h"
#include "ZtqJobClient.h"
#include "commands/ControlJob.h"

using namespace ZtBidi;
using namespace ZtBidi::communications;
using Bytes = std::vector<uint8_t>;

namespace {

// State shared by the scripted stream and connector: the test fills in replies and switches, and
// the client's traffic is recorded here and read back after each request.
struct Script {
  std::deque<Bytes> chunks;  // one per receive; an empty chunk reads as the end
  Bytes sent;
  // Size of the buffer the client offered on the latest receive; 0 means no receive happened.
  size_t lastBufferSize = 0;
  bool sendOk = true;
  bool timeoutWhenEmpty = false;
  // Counts opened streams, so a test can prove that none was opened.
  int opened = 0;
};

class ScriptedStream : public Stream {
 public:
  explicit ScriptedStream(Script& s) : s_(s) {}
  bool SendData(const uint8_t* d, size_t n) override {
    // Bytes are recorded even when sendOk is false, so a failed send still shows what was
    // attempted.
    s_.sent.insert(s_.sent.end(), d, d + n);
    return s_.sendOk;
  }
  // The front chunk is copied up to the buffer size and any rest is pushed back to the front, so a
  // chunk larger than the buffer spans several receives; an empty chunk is consumed and reports ok
  // false.
  size_t RecieveData(std::vector<uint8_t>& buf, bool& ok) override {
    s_.lastBufferSize = buf.size();
    // With no chunks left, this either throws the transport timeout or reports the end of data.
    if (s_.chunks.empty()) {
      if (s_.timeoutWhenEmpty) throw TimeoutException("Timeout: no data to read.");
      ok = false;
      return 0;
    }
    Bytes c = std::move(s_.chunks.front());
    s_.chunks.pop_front();
    size_t n = std::min(c.size(), buf.size());
    std::copy(c.begin(), c.begin() + long(n), buf.begin());
    if (n < c.size()) s_.chunks.push_front(Bytes(c.begin() + long(n), c.end()));
    ok = n > 0;
    return n;
  }

 private:
  Script& s_;
};

class ScriptedConnector : public Connector {
 public:
  ScriptedConnector(Script& s, int kind, size_t packet = 0) : Connector(""), s_(s), kind_(kind), packet_(packet) {}
  std::string GetIEEE1284DeviceID() override { return "MDL:ZTQ510;"; }
  std::unique_ptr<Stream> OpenUsb() override {
    ++s_.opened;
    if (kind_ == 9) throw UsbPortBusyException();
    return std::make_unique<ScriptedStream>(s_);
  }
  std::unique_ptr<Stream> OpenNetwork(uint16_t port) override {
    EXPECT_EQ(port, 48000);
    ++s_.opened;
    return std::make_unique<ScriptedStream>(s_);
  }
  bool IsConnected() override { return kind_ != 7; }
  // Fault kinds pose as plain interface values: kind 9, which throws port busy on USB open,
  // reports 0, and kind 7, which reports not connected, reports 1.
  int Interface() const override { return kind_ == 9 ? 0 : kind_ == 7 ? 1 : kind_; }
  // 0 stands for an unknown packet size; the client then reads with 512 bytes.
  size_t MaxPacketSize() override { return packet_; }
  std::string GetModelCodeFromDevice() override { return "ZTQ510"; }

 private:
  Script& s_;
  int kind_;
  size_t packet_;
};

Bytes Job(uint32_t id, std::vector<uint16_t> ids) {
  Ztq2Job j{JobStart{0x0C, 0x43, id}, {}, JobEnd{0, id}};
  // Every reply command carries 16 zero bytes; only the command ids and the job id vary.
  for (auto i : ids) j.commands.push_back(Command{i, Bytes(16, 0)});
  Bytes b = j.start.Serialize();
  for (auto& c : j.commands) {
    Bytes f = c.Serialize();
    b.insert(b.end(), f.begin(), f.end());
  }
  Bytes e = j.end.Serialize();
  b.insert(b.end(), e.begin(), e.end());
  return b;
}

Ztq2RequestJob TwoCommandRequest(uint32_t id) {
  return Ztq2RequestJob{commands::JobStartForControlJob(id),
                        {commands::MaintenanceModeRequest(), commands::IdentifierRequest()},
                        commands::JobEndForControlJob(id)};
}

// Returns the code of a thrown Error, or 0 when nothing is thrown; other exceptions pass through.
int CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.Code();
  }
  return 0;
}

}  // namespace

TEST(BidiJobClient, UsbCountsReplyCommandsAcrossJobs) {
  Script s;
  s.chunks = {Job(3, {48, 60})};
  ZtqJobClient one(std::make_unique<ScriptedConnector>(s, kUsbInterface));
  // One job holding both commands meets the two required responses, so a single reply job comes
  // back.
  auto replies = one.Request(TwoCommandRequest(3));
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(s.lastBufferSize, 512u);  // no packet size known yet
  EXPECT_EQ(s.sent.size(), 10240u);   // sent as serialised, no block around it

  Script t;
  Bytes both = Job(3, {48});
  Bytes second = Job(3, {60});
  both.insert(both.end(), second.begin(), second.end());
  // Job 99 is foreign and dropped; the next chunk holds two jobs of id 3 with one command each,
  // which together meet the count and give two replies.
  t.chunks = {Job(99, {48, 60}), both};
  ZtqJobClient two(std::make_unique<ScriptedConnector>(t, kUsbInterface, 64));
  replies = two.Request(TwoCommandRequest(3));
  ASSERT_EQ(replies.size(), 2u);  // the job of id 99 was read and dropped
  EXPECT_EQ(replies[1].commands[0].id, 60);
  EXPECT_EQ(t.lastBufferSize, 64u);
}

TEST(BidiJobClient, NetworkWrapsAndSkipsForeignJobs) {
  Script s;
  s.chunks = {SerializeAsZtq2NetworkBidi(Job(8, {48, 60})), SerializeAsZtq2NetworkBidi(Job(7, {48, 60}))};
  ZtqJobClient client(std::make_unique<ScriptedConnector>(s, kNetworkInterface));
  std::vector<uint16_t> ids;
  // Over the network, the job of id 8 is skipped, and the callback sees job 7's commands in order.
  client.Request(TwoCommandRequest(7), CommandCallback([&](const Command& c) { ids.push_back(c.id); }));
  EXPECT_EQ(ids, (std::vector<uint16_t>{48, 60}));
  // The 10240-byte job gains the 8-byte network block header, which starts with '@', and receives
  // offer a 1 MiB buffer.
  ASSERT_EQ(s.sent.size(), 10248u);
  EXPECT_EQ(s.sent[0], '@');
  EXPECT_EQ(s.lastBufferSize, size_t(1) << 20);
}

TEST(BidiJobClient, FailuresAndTheirCodes) {
  struct Row {
    const char* what;
    int kind;
    std::deque<Bytes> chunks;
    bool sendOk, timeout;
    int code;
  } rows[] = {
      {"stream ends at once", kNetworkInterface, {}, true, false, 1006},
      {"usb stream ends at once", kUsbInterface, {}, true, false, 1006},
      {"send fails", kNetworkInterface, {}, false, false, 1011},
      {"read times out", kNetworkInterface, {}, true, true, 1005},
      {"usb read times out", kUsbInterface, {}, true, true, 1005},
      {"usb port busy", 9, {}, true, false, 1009},
      {"not connected", 7, {}, true, false, 1003},
      {"cut reply", kNetworkInterface, {Bytes{'@', '@', 0, 0, 0, 0, 1, 0, 0x1B}}, true, false, 1006},
  };
  // Each scripted fault maps to a code: a stream that ends before any reply, or a reply cut short,
  // gives 1006, a failed send 1011, a read timeout 1005, a busy USB port 1009 and no connection
  // 1003.
  for (auto& r : rows) {
    Script s;
    s.chunks = r.chunks;
    s.sendOk = r.sendOk;
    s.timeoutWhenEmpty = r.timeout;
    ZtqJobClient client(std::make_unique<ScriptedConnector>(s, r.kind));
    EXPECT_EQ(CodeOf([&] { client.Request(TwoCommandRequest(1)); }), r.code) << r.what;
  }
  Script s;
  ZtqJobClient odd(std::make_unique<ScriptedConnector>(s, 2));
  // Interface value 2 throws std::domain_error, and no stream is opened first.
  EXPECT_THROW(odd.Request(TwoCommandRequest(1)), std::domain_error);
  EXPECT_EQ(s.opened, 0);
}

TEST(BidiJobClient, NothingIsReadWithoutRequestCommands) {
  Script s;
  ZtqJobClient client(std::make_unique<ScriptedConnector>(s, kNetworkInterface));
  Ztq2RequestJob empty{commands::JobStartForControlJob(1), {}, commands::JobEndForControlJob(1)};
  // With no request commands no response is required, so Request returns an empty list without a
  // receive but still sends the job.
  EXPECT_TRUE(client.Request(empty).empty());
  EXPECT_EQ(s.lastBufferSize, 0u);  // no receive happened
  EXPECT_FALSE(s.sent.empty());
}

TEST(BidiJobClient, EndlessForeignRepliesAreCutOff) {
  Script s;
  for (size_t i = 0; i < kMaxIgnoredReplies + 2; ++i) s.chunks.push_back(SerializeAsZtq2NetworkBidi(Job(5, {48})));
  ZtqJobClient client(std::make_unique<ScriptedConnector>(s, kNetworkInterface));
  EXPECT_EQ(CodeOf([&] { client.Request(TwoCommandRequest(1)); }), 1006);
  // One chunk is left, so the client read kMaxIgnoredReplies + 1 foreign replies before giving up
  // with 1006.
  EXPECT_EQ(s.chunks.size(), 1u);
}
