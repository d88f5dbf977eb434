// The emulated board a launch starts: qxemu on a link of its own in a
// private folder, ended with the session, and with the adapter should the
// adapter itself die.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace quarx::dap {

class BoardProcess {
 public:
  BoardProcess() = default;
  ~BoardProcess() { Stop(); }
  BoardProcess(const BoardProcess&) = delete;
  BoardProcess& operator=(const BoardProcess&) = delete;

  // Runs `program args... LINK` in the folder cwd and waits until LINK
  // exists.  Empty when it does; else why not, with what qxemu said.
  std::string Start(const std::string& program, const std::vector<std::string>& args,
                    const std::string& cwd);

  // The pty's name for the debugger to open.
  const std::string& LinkPath() const { return link_; }
  bool Running();
  pid_t Pid() const { return pid_; }
  // True once a board that was started has ended by itself (it was not
  // stopped), with its exit code (128 + the signal when one ended it).
  bool EndedByItself();
  // The same, waiting up to the time for a board whose end is under way
  // (its link closes a moment before it can be reaped).
  bool EndedWithin(std::chrono::milliseconds wait);
  int ExitCode() const;
  // What the board wrote on its standard error (its complaints).
  std::string Log() const;

  // Ends the board (SIGTERM, then SIGKILL when it does not go) and removes
  // its folder.  Nothing when none runs.
  void Stop();

 private:
  bool Reap(int options);

  pid_t pid_ = -1;
  bool started_ = false;
  std::string folder_;
  std::string link_;
  int exitStatus_ = 0;
};

// qxemu beside the running program (installed, both are in one folder; in
// the build tree it is in tools/qxemu), else the name for the PATH.
std::string FindQxemu(const std::string& programDirectory);

}  // namespace quarx::dap
