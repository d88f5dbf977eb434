// A program on a pseudo-terminal of its own, as a terminal emulator runs
// it: the test types into the master side and counts every byte the
// program writes to its terminal.  Output is drained until the program has
// been quiet for a while, so a count covers everything one action drew.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace quarx::bench {

class PtyTerminal {
 public:
  // Runs argv in an 80 x rows terminal with the given extra environment
  // (NAME=value) in directory dir.
  PtyTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
              const std::string& dir, int rows = 25) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
  }
  ~PtyTerminal() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status;
      waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) close(master_);
  }
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  bool Started() const { return pid_ > 0 && master_ >= 0; }
  pid_t pid() const { return pid_; }

  void Send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

  // Reads what the program writes until it has been quiet for quietMs (or
  // limitMs have passed); returns the number of bytes.  The text read is
  // kept in Output() until the next Drain.
  std::size_t Drain(int quietMs = 300, int limitMs = 10000) {
    output_.clear();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, quietMs) <= 0) break;
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      output_.append(buffer, static_cast<std::size_t>(n));
    }
    return output_.size();
  }
  // Drains until the text has appeared in what was read.
  bool DrainUntil(const std::string& text, int limitMs = 10000) {
    std::string all;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < end) {
      Drain(100, 1000);
      all += output_;
      if (all.find(text) != std::string::npos) {
        output_ = all;
        return true;
      }
    }
    output_ = all;
    return false;
  }
  const std::string& Output() const { return output_; }

  // A new terminal size, as a window resize sends it.
  void Resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
    kill(pid_, SIGWINCH);
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};

// CPU time of a process so far, in seconds: the scheduler's nanosecond
// count where the kernel keeps one, else user plus system time in clock
// ticks.
inline double CpuSeconds(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  if (std::ifstream sched(proc + "/schedstat"); sched) {
    unsigned long long ns = 0;
    if (sched >> ns) return static_cast<double>(ns) / 1e9;
  }
  std::ifstream in(proc + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name may hold blanks: fields are counted after its ')'.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) ticks += std::atol(field.c_str());
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace quarx::bench
