// Runs a program in a detached tmux session of its own, so tests can type
// at it (send-keys) and read the screen (capture-pane) as a user would.
#pragma once

#include <chrono>
#include <functional>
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
  bool Shows(const std::string& text);                  // some row holds text, now

  // The row the terminal's cursor stands on, from 0; -1 if tmux says none.
  int CursorRow();

  // Each polls the screen until what it waits for is there, or the time
  // runs out (false).
  using ScreenTest = std::function<bool(const std::vector<std::string>&)>;
  bool WaitUntil(const ScreenTest& holds, std::chrono::milliseconds limit = std::chrono::seconds(5));
  bool WaitFor(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Until a row reads text and nothing more (trailing blanks aside): the
  // line a command wrote, say, where text alone would also be found in the
  // prompt's copy of the command typed, before it has run.
  bool WaitForRow(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Until no row shows text.
  bool WaitGone(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Until the cursor stands on the row: where a key leaves it shows that
  // the program has taken the key when the screen's text does not change
  // (the menu bar taking the keyboard or letting it go, a list taking the
  // focus).
  bool WaitForCursorRow(int row, std::chrono::milliseconds limit = std::chrono::seconds(5));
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
