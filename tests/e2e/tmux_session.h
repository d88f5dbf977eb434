// Runs a program in a detached tmux session of its own, so tests can type
// at it (send-keys) and read the screen (capture-pane) as a user would.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace quarx::e2e {

class TmuxSession {
 public:
  // Starts command in a columns x rows terminal; its exit status is written
  // to a file so Wait() can report it.
  TmuxSession(const std::string& command, int rows = 25, int columns = 80);
  ~TmuxSession();

  bool Available() const { return available_; }

  void SendKeys(const std::vector<std::string>& keys);  // tmux key names
  void Type(const std::string& text);                   // literal text
  std::vector<std::string> Screen();                    // one string per row

  // Polls the screen until predicate holds or the time runs out.
  bool WaitFor(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Waits for the program to end; its exit status, or -1 on time-out.
  int Wait(std::chrono::milliseconds limit = std::chrono::seconds(5));

  // Closes the terminal under the program, as closing its window does: the
  // session goes and the program's terminal hangs up.
  void KillSession();

  // Gives the terminal another size, as dragging its window's corner does.
  void Resize(int columns, int rows);

 private:
  std::string Tmux(const std::string& args);
  std::string name_;
  std::string statusFile_;
  bool available_ = false;
};

// Runs a shell command and returns what it wrote to stdout and stderr.
std::string RunCaptured(const std::string& command, int* status);

}  // namespace quarx::e2e
