// A real qxemu board on a pty for end-to-end tests: started with the given
// options, linked at a path in the test's directory, ended with SIGTERM when
// the object goes.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace quarx::testing {

class QxemuBoard {
 public:
  QxemuBoard(const std::string& binary, const std::string& link,
             std::vector<std::string> options) : link_(link) {
    std::vector<std::string> args{binary};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(link);
    pid_ = ::fork();
    if (pid_ == 0) {
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    for (int i = 0; i < 500 && !std::filesystem::exists(link_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~QxemuBoard() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  QxemuBoard(const QxemuBoard&) = delete;
  QxemuBoard& operator=(const QxemuBoard&) = delete;

  // SIGUSR1 stops the running program (stop state NMI).
  void Signal(int signal) { ::kill(pid_, signal); }

  bool Ready() const { return pid_ > 0 && std::filesystem::exists(link_); }

 private:
  std::string link_;
  pid_t pid_ = -1;
};

}  // namespace quarx::testing
