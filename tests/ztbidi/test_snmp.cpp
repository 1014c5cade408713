// The device-id query: against the simulator's agent and once against snmpd.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "ModelCode.h"
#include "communications/NetworkConnector.h"
#include "communications/Snmp.h"
#include "sim_printer.h"

using namespace ZtBidi;
using namespace ZtBidi::communications;
using mac::snmp::GetResponse;
using mac::snmp::Snmp;

namespace {
constexpr const char* kOid = mac::kDeviceIdOid;

int CodeOf(const std::variant<GetResponse, ErrorCode>& r) {
  auto* c = std::get_if<ErrorCode>(&r);
  return c ? static_cast<int>(*c) : 0;
}
}  // namespace

TEST(BidiSnmp, DeviceIdFromTheSimulator) {
  ztsim::Simulator sim(SimConfig(TestAddress(20)));
  ASSERT_TRUE(sim.Start()) << sim.Error();
  auto r = Snmp().Get(TestAddress(20), "kestin", kOid, 500);
  ASSERT_EQ(CodeOf(r), 0);
  const auto& resp = std::get<GetResponse>(r);
  ASSERT_NE(resp.value.GetOctetString(), nullptr);
  EXPECT_EQ(*resp.value.GetOctetString(), "MFG:Vantrel;CMD:ZT;MDL:ZTQ510;CLS:PRINTER;");
  EXPECT_EQ(resp.value.GetInteger(), nullptr);
  EXPECT_EQ(resp.value.GetSyntax(), Value::OctetString);
  EXPECT_EQ(resp.oid, (std::vector<uint32_t>{1, 3, 6, 1, 4, 1, 2699, 1, 2, 1, 2, 1, 1, 3, 1}));
  EXPECT_TRUE(resp.text.empty());

  std::unique_ptr<Connector> c = std::make_unique<mac::NetworkConnector>(TestAddress(20), "");
  EXPECT_EQ(c->GetModelCodeFromDevice(), "ZTQ510");
  EXPECT_EQ(DeviceInfo::ModelCodeFromIEEE1284DeviceID(c), ModelCode::ZTQ510);
  EXPECT_EQ(c->GetDeviceName(), "");
  EXPECT_EQ(c->Interface(), 1);
  EXPECT_EQ(c->MaxPacketSize(), 0u);
  EXPECT_THROW(c->OpenUsb(), std::logic_error);
  // No queue behind an address: the driver lookup cannot help.
  EXPECT_EQ(ErrorCodeOf([&] { DeviceInfo::ModelCodeFromDriver(c); }), 1001);
}

TEST(BidiSnmp, AnswersAndFailures) {
  ztsim::Simulator sim(SimConfig(TestAddress(21)));
  ASSERT_TRUE(sim.Start()) << sim.Error();
  // Unparsable identifier: nothing is sent.
  EXPECT_EQ(CodeOf(Snmp().Get(TestAddress(21), "kestin", "1.3.x.6", 200)), 1000);
  EXPECT_EQ(CodeOf(Snmp().Get(TestAddress(21), "kestin", "", 200)), 1000);
  for (const char* name : {"SNMPv2-MIB::sysDescr.0", "1.3.", "1..3", "1.3.6.4294967296", "7"})
    EXPECT_EQ(CodeOf(Snmp().Get(TestAddress(21), "kestin", name, 200)), 1000) << name;
  EXPECT_EQ(sim.SnmpQueries(), 0u);

  // Answers get a generous limit (a busy machine may be slow to run the
  // simulator), the cases that must time out a short one.
  constexpr uint32_t kAnswerMs = 500, kSilenceMs = 50;
  struct Row { ztsim::SnmpMode mode; const char* community; int code; int syntax; } rows[] = {
      {ztsim::SnmpMode::NoSuchObject, "kestin", 0, Value::NoSuchObject},
      {ztsim::SnmpMode::WrongType, "kestin", 0, Value::Integer},
      {ztsim::SnmpMode::ErrorStatus, "kestin", 1011, -1},
      {ztsim::SnmpMode::Answer, "public", 1005, -1},  // a wrong community gets no answer
      {ztsim::SnmpMode::Silent, "kestin", 1005, -1},
  };
  for (const auto& r : rows) {
    sim.SetSnmp(ztsim::SnmpConfig{"kestin", r.mode});
    auto got = Snmp().Get(TestAddress(21), r.community, kOid, r.code == 1005 ? kSilenceMs : kAnswerMs);
    EXPECT_EQ(CodeOf(got), r.code);
    if (r.code == 0) {
      EXPECT_EQ(std::get<GetResponse>(got).value.GetSyntax(), r.syntax);
    }
  }
  // The connector: a non-text answer is an empty id; a failure is thrown with its code.
  mac::NetworkSettings patient, fast;
  patient.snmpTimeoutMs = kAnswerMs;
  fast.snmpTimeoutMs = kSilenceMs;
  sim.SetSnmp(ztsim::SnmpConfig{"kestin", ztsim::SnmpMode::NoSuchObject});
  EXPECT_EQ(mac::NetworkConnector(TestAddress(21), "", patient).GetIEEE1284DeviceID(), "");
  sim.SetSnmp(ztsim::SnmpConfig{"kestin", ztsim::SnmpMode::Silent});
  mac::NetworkConnector c(TestAddress(21), "", fast);
  EXPECT_EQ(ErrorCodeOf([&] { c.GetIEEE1284DeviceID(); }), 1005);
}

// The library prints nothing: a process's first SNMP query loads no MIB
// modules and reads no configuration (once the CUPS filter runs it, standard
// error is CUPS's log). A child process starts with net-snmp untouched.
TEST(BidiSnmp, FirstQueryOfAProcessWritesNothingToStandardError) {
  char path[] = "/tmp/zt-snmp-stderr-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  unlink(path);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(fd, 2);
    ztsim::Simulator sim(SimConfig(TestAddress(22)));
    bool ok = sim.Start();
    auto r = ok ? Snmp().Get(TestAddress(22), "kestin", kOid, 2000) : std::variant<GetResponse, ErrorCode>{};
    auto* answer = std::get_if<GetResponse>(&r);
    _exit(ok && answer && answer->value.GetOctetString() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string err(4096, '\0');
  ssize_t n = pread(fd, err.data(), err.size(), 0);
  close(fd);
  err.resize(n > 0 ? size_t(n) : 0);
  EXPECT_EQ(err, "");
}

TEST(BidiSnmp, ValueCopiesAreIndependent) {
  Value a = Value::OfOctetString("one");
  Value b = a;
  b = Value::OfCounter64(0x100000001ULL);
  EXPECT_EQ(*a.GetOctetString(), "one");
  EXPECT_EQ(*b.GetCounter64(), 0x100000001ULL);
  EXPECT_EQ(b.GetOctetString(), nullptr);
  Value empty;
  EXPECT_EQ(empty.GetSyntax(), 0);
  uint32_t ids[] = {1, 3, 6};
  Value oid = Value::OfOid(SequenceRef<uint32_t>(ids, 3));
  EXPECT_EQ(oid.GetOid()->size(), 3u);
  EXPECT_EQ((*Value::OfIpAddress({127, 0, 0, 1}).GetIpAddress())[0], 127);
  Value moved = std::move(oid);
  EXPECT_EQ(moved.GetSyntax(), Value::Oid);
  // What is left behind by a move can still be copied and assigned.
  Value left = oid;  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(left.GetSyntax(), 0);
  moved = oid;  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(moved.GetOid(), nullptr);
}

// Debian's snmpd, started here on its own loopback address with a device id
// set by "override", stopped by its process id.
TEST(BidiSnmp, DeviceIdFromDebianSnmpd) {
  const char* snmpd = "/usr/sbin/snmpd";
  if (access(snmpd, X_OK) != 0) GTEST_SKIP() << "snmpd is not installed (setup.sh installs it)";
  char dirTemplate[] = "/tmp/zt-snmpd-XXXXXX";
  ASSERT_NE(mkdtemp(dirTemplate), nullptr);
  std::string dir = dirTemplate;
  {
    std::ofstream conf(dir + "/snmpd.conf");
    conf << "agentaddress udp:" << TestAddress(22) << ":161\n"
            "rocommunity kestin 127.0.0.0/8\n"
            "override .1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1 octet_str \"MFG:Vantrel;MDL:ZTQ880PLD;CLS:PRINTER;\"\n";
  }
  std::string confPath = dir + "/snmpd.conf", logPath = dir + "/snmpd.log";
  std::string persistent = "SNMP_PERSISTENT_DIR=" + dir;
  char* env[] = {persistent.data(), const_cast<char*>("MIBS="), nullptr};
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execle(snmpd, snmpd, "-f", "-C", "-c", confPath.c_str(), "-Lf", logPath.c_str(), "-M", dir.c_str(),
           static_cast<char*>(nullptr), env);
    _exit(127);
  }
  mac::NetworkSettings settings;
  settings.snmpTimeoutMs = 200;
  mac::NetworkConnector c(TestAddress(22), "", settings);
  std::string id;
  // snmpd needs a moment to bind, longer on a busy machine; ask again for at
  // most 60 seconds, or until it has ended.
  int status = 0;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (id.empty() && std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    try {
      id = c.GetIEEE1284DeviceID();
    } catch (const Error&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  if (!ended) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 250 && !ended; ++i) {
      ended = waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
  }
  std::string cleanup = "rm -rf '" + dir + "'";
  EXPECT_EQ(std::system(cleanup.c_str()), 0);
  EXPECT_EQ(id, "MFG:Vantrel;MDL:ZTQ880PLD;CLS:PRINTER;");
  EXPECT_EQ(GetMDLFromIEEE1284DeviceID(id), "ZTQ880PLD");
}
