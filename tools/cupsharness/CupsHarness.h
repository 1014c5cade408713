// A private cupsd for tests, listening on 127.0.0.1 on a free port.
//
//   zttest::CupsHarness cups;
//   ASSERT_TRUE(cups.Start()) << cups.Error();
//   ASSERT_TRUE(cups.AddQueue("ZT510", "Vantrel ZTQ510",
//                             "file://" + cups.OutDir() + "/zt510", "ZT 510"));
//
// Start() sets CUPS_SERVER=127.0.0.1:<port> in this process's environment and
// calls cupsSetServer(), so every libcups call made afterwards (on any thread
// started afterwards, too) talks to this daemon. Stop() (also run by the
// destructor) stops the daemon by its process id and removes its folder.
// The shell script cups-harness.sh beside this file does the work and can be
// used alone: cups-harness.sh start|add|stop DIR ...
#ifndef ZT_TOOLS_CUPS_HARNESS_H
#define ZT_TOOLS_CUPS_HARNESS_H

#include <string>
#include <vector>

namespace zttest {

class CupsHarness {
public:
    CupsHarness() = default;
    ~CupsHarness();
    CupsHarness(const CupsHarness &) = delete;
    CupsHarness &operator=(const CupsHarness &) = delete;

    // Starts the daemon; false with Error() set when it does not come up.
    bool Start();
    void Stop();

    // Adds an enabled queue. Without a PPD a tiny raw PPD makes makeModel the
    // queue's printer-make-and-model; info is its printer-info (display name).
    bool AddQueue(const std::string &name, const std::string &makeModel,
                  const std::string &deviceUri, const std::string &info = "",
                  const std::string &ppd = "");

    // Waits until the daemon has no pending or processing job.
    bool WaitJobsDone(int timeoutMs = 60000);

    const std::string &Dir() const { return dir_; }
    // A folder for file: device outputs (root-owned outputs, mode 0600).
    std::string OutDir() const { return dir_ + "/out"; }
    // "127.0.0.1:<port>"
    const std::string &Server() const { return server_; }
    int Port() const { return port_; }
    const std::string &Error() const { return error_; }

    // Runs cups-harness.sh with the given arguments; its exit status.
    static int RunScript(const std::vector<std::string> &args, std::string *output = nullptr);

private:
    std::string dir_;
    std::string server_;
    int port_ = 0;
    bool running_ = false;
    std::string error_;
};

}  // namespace zttest

#endif
