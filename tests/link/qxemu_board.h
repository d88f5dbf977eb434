// A running qxemu for end-to-end tests: started on a link path of its own,
// asked for its counts, and ended when the test is done.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Spawns the emulator as a child process in a fresh temporary directory and deals with it through
// two paths there: the link, passed as its last argument, and the summary file. The constructor
// waits for the link, Summary signals the child and parses the file that appears, and the
// destructor ends the child before removing both paths and the directory.
extern char** environ;

namespace quarx::test {

class QxemuBoard {
 public:
  explicit QxemuBoard(std::vector<std::string> options) {
    char dir[] = "/tmp/qxlinkXXXXXX";
    directory_ = mkdtemp(dir);
    link = directory_ + "/board";
    summary_ = directory_ + "/summary";
    std::vector<std::string> args{QXEMU_PATH, "--summary", summary_};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(link);
    // These pointers reach into the strings of args, so args must be complete by now and outlive
    // the spawn call.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, QXEMU_PATH, nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    // Start-up only: wait for the link to appear.
    struct stat st;
    for (int i = 0; i < 500 && lstat(link.c_str(), &st) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~QxemuBoard() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status;
      waitpid(pid_, &status, 0);
    }
    std::remove(summary_.c_str());
    std::remove(link.c_str());
    rmdir(directory_.c_str());
  }
  bool Running() const { return pid_ > 0 && access(link.c_str(), F_OK) == 0; }

  // The board's counts, written on request.
  std::map<std::string, std::string> Summary() {
    // A file left from an earlier request would end the wait below at once and give old counts.
    std::remove(summary_.c_str());
    kill(pid_, SIGUSR2);
    std::map<std::string, std::string> counts;
    for (int i = 0; i < 500 && access(summary_.c_str(), F_OK) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(summary_);
    std::string line;
    while (std::getline(in, line)) {
      // Splits at the first blank: "a 1 2" gives key "a" and value "1 2".
      std::size_t blank = line.find(' ');
      if (blank != std::string::npos) counts[line.substr(0, blank)] = line.substr(blank + 1);
    }
    return counts;
  }
  // A name that is not in the summary counts as 0.
  int Count(const std::string& name) {
    auto counts = Summary();
    return counts.count(name) ? std::atoi(counts[name].c_str()) : 0;
  }

  std::string link;

 private:
  std::string directory_, summary_;
  pid_t pid_ = -1;
};

}  // namespace quarx::test
