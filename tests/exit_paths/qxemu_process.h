// A qxemu board as a process the test controls: started on a link path
// with its summary and dump files, asked for both on demand (SIGUSR2),
// signalled, killed without warning (as a board that loses power or an
// adapter that is pulled), and started again on the same path.  It began
// with the exit-path tests; the debugger's other tests on a board use it too.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../support/wait_until.h"

namespace quarx::testing {

class QxemuProcess {
 public:
  // Files go into dir: the link, "qxemu.summary" and "qxemu.dump".
  QxemuProcess(std::string binary, const std::filesystem::path& dir, std::vector<std::string> options)
      : binary_(std::move(binary)),
        options_(std::move(options)),
        link_((dir / "qxemu.link").string()),
        summary_((dir / "qxemu.summary").string()),
        dump_((dir / "qxemu.dump").string()) {
    Start();
  }
  ~QxemuProcess() { Stop(SIGTERM); }
  QxemuProcess(const QxemuProcess&) = delete;
  QxemuProcess& operator=(const QxemuProcess&) = delete;

  const std::string& link() const { return link_; }
  // Options for the next Start, after those given at construction.
  void SetExtraOptions(std::vector<std::string> extra) { extra_ = std::move(extra); }
  pid_t pid() const { return pid_; }
  // True while the board started last is up on its link.
  bool Ready() const { return pid_ > 0 && std::filesystem::exists(link_); }
  // Sends the board a signal: SIGUSR1 stops the running program (stop
  // state NMI).
  void Signal(int signal) {
    if (pid_ > 0) ::kill(pid_, signal);  // never kill(-1, ...): that reaches every process
  }

  // Starts the board; true once its link is there.
  bool Start() {
    Stop(SIGTERM);
    std::error_code ignored;
    std::filesystem::remove(summary_, ignored);
    std::filesystem::remove(dump_, ignored);
    std::vector<std::string> args{binary_, "--summary", summary_, "--dump", dump_};
    args.insert(args.end(), options_.begin(), options_.end());
    args.insert(args.end(), extra_.begin(), extra_.end());
    args.push_back(link_);
    // A killed board leaves its link behind, and a new pty may get the old
    // one's name: wait for a link made anew.
    std::filesystem::remove(link_, ignored);
    pid_ = ::fork();
    if (pid_ == 0) {
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    return WaitUntil([this] { return std::filesystem::exists(link_); }, std::chrono::seconds(5));
  }

  // Ends the board with the signal and reaps it.  SIGKILL leaves its link
  // behind pointing at a pty that no longer exists.
  void Stop(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  // The board's counts and memory as of now.
  struct Snapshot {
    std::map<std::string, std::string> summary;  // as written: "line" is "57600 8N2"
    std::map<std::string, long> counts;          // the same values read as numbers
    std::vector<std::uint8_t> memory;            // the 64 KB the CPU sees, then the pages
    long Count(const std::string& name) const {
      auto it = counts.find(name);
      return it == counts.end() ? 0 : it->second;
    }
  };
  // Asks for the counts until one of them has reached atLeast: the board
  // has got that far (say "runs" once it has started the program).  False
  // when it does not within the limit.
  bool WaitForCount(const std::string& name, long atLeast = 1,
                    std::chrono::milliseconds limit = kWaitLimit) {
    return WaitUntil([&] { return Take().Count(name) >= atLeast; }, limit);
  }
  Snapshot Take() {
    std::error_code ignored;
    std::filesystem::remove(summary_, ignored);
    std::filesystem::remove(dump_, ignored);
    Signal(SIGUSR2);
    // Both are written to a temporary name and renamed: once there, whole.
    WaitUntil([this] { return std::filesystem::exists(summary_) && std::filesystem::exists(dump_); },
              std::chrono::seconds(5));
    Snapshot s;
    s.summary = ReadSummary(summary_);
    for (const auto& [name, value] : s.summary)
      s.counts[name] = std::strtol(value.c_str(), nullptr, 10);
    std::ifstream dump(dump_, std::ios::binary);
    s.memory.assign(std::istreambuf_iterator<char>(dump), std::istreambuf_iterator<char>());
    return s;
  }

 private:
  // One "name value" line a count; the value may hold blanks.
  static std::map<std::string, std::string> ReadSummary(const std::string& path) {
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
      if (const std::size_t blank = line.find(' '); blank != std::string::npos)
        values[line.substr(0, blank)] = line.substr(blank + 1);
    return values;
  }

  std::string binary_;
  std::vector<std::string> options_, extra_;
  std::string link_, summary_, dump_;
  pid_t pid_ = -1;
};

}  // namespace quarx::testing
