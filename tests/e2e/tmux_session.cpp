/*
 * Drives a program under test through the tmux command line: input, capture and resize each build
 * an argument string, run it in a shell and collect the text it prints. The constructor picks one
 * name for both the server socket and the session, so later calls reach the same private server.
 * The polling waits read the screen or cursor afresh on each try, while the program's end is seen
 * through a status file that the session's shell writes. Nothing is started when the tmux binary
 * cannot be executed, so Available() has to be checked first.
 */
#include "tmux_session.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "../support/wait_until.h"

namespace quarx::e2e {
namespace {

// A single quote cannot be escaped inside a single-quoted shell word, so each one closes the word,
// adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

int counter = 0;

}  // namespace

// Status gets the exit code, or -1 if the command did not exit normally; when popen fails it is
// left as it was.
std::string RunCaptured(const std::string& command, int* status) {
  std::string output;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  int raw = pclose(pipe);
  if (status != nullptr) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

TmuxSession::TmuxSession(const std::string& command, int rows, int columns) {
  available_ = access(TMUX_BINARY, X_OK) == 0;
  if (!available_) return;
  name_ = "qxtest" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  statusFile_ = "/tmp/" + name_ + ".status";
  // A file left under the same name would make Wait() report an old status.
  std::remove(statusFile_.c_str());
  // The sleep keeps the pane open after the program ends, so its last screen can still be
  // captured.
  std::string inner = "env LANG=C.UTF-8 LC_ALL=C.UTF-8 " + command + "; echo $? > " +
                      statusFile_ + "; sleep 30";
  // Quoting leaves $? for the session's shell to expand, not the one popen starts.
  Tmux("new-session -d -s " + name_ + " -x " + std::to_string(columns) + " -y " +
       std::to_string(rows) + " " + Quote(inner));
}

TmuxSession::~TmuxSession() {
  if (available_) Tmux("kill-server");
  std::remove(statusFile_.c_str());
}

std::string TmuxSession::Tmux(const std::string& args) {
  // The empty configuration keeps the user's own tmux settings out of the tests.
  return RunCaptured(std::string(TMUX_BINARY) + " -L " + name_ + " -f /dev/null " + args, nullptr);
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::string args = "send-keys -t " + name_;
  for (const std::string& k : keys) args += " " + k;
  Tmux(args);
}

void TmuxSession::Type(const std::string& text) { Tmux("send-keys -t " + name_ + " -l " + Quote(text)); }

std::vector<std::string> TmuxSession::Screen() {
  std::istringstream in(Tmux("capture-pane -p -t " + name_));
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

int TmuxSession::CursorRow() {
  std::istringstream in(Tmux("display-message -p -t " + name_ + " '#{cursor_y}'"));
  int row = -1;
  // A failed read of non-numeric text stores 0 in row, which would pass for the top row, hence the
  // explicit -1.
  return in >> row ? row : -1;
}

namespace {
// A capture-pane each time: a poll a little slower than the default.
constexpr std::chrono::milliseconds kScreenPoll{50};

bool Holds(const std::vector<std::string>& screen, const std::string& text) {
  for (const std::string& row : screen)
    if (row.find(text) != std::string::npos) return true;
  return false;
}
}  // namespace

bool TmuxSession::Shows(const std::string& text) { return Holds(Screen(), text); }

bool TmuxSession::WaitUntil(const ScreenTest& holds, std::chrono::milliseconds limit) {
  return testing::WaitUntil([&] { return holds(Screen()); }, limit, kScreenPoll);
}

bool TmuxSession::WaitFor(const std::string& text, std::chrono::milliseconds limit) {
  return WaitUntil([&](const auto& screen) { return Holds(screen, text); }, limit);
}

bool TmuxSession::WaitForRow(const std::string& text, std::chrono::milliseconds limit) {
  return WaitUntil(
      [&](const auto& screen) {
        for (std::string row : screen) {
          // On a blank row the search gives npos, and npos + 1 is 0, so the whole row is erased
          // and matches an empty text.
          row.erase(row.find_last_not_of(' ') + 1);
          if (row == text) return true;
        }
        return false;
      },
      limit);
}

bool TmuxSession::WaitGone(const std::string& text, std::chrono::milliseconds limit) {
  return WaitUntil([&](const auto& screen) { return !Holds(screen, text); }, limit);
}

bool TmuxSession::WaitForCursorRow(int row, std::chrono::milliseconds limit) {
  return testing::WaitUntil([&] { return CursorRow() == row; }, limit, kScreenPoll);
}

int TmuxSession::Wait(std::chrono::milliseconds limit) {
  return testing::WaitForStatusFile(statusFile_, limit);
}

void TmuxSession::Resize(int columns, int rows) {
  Tmux("resize-window -t " + name_ + " -x " + std::to_string(columns) + " -y " +
       std::to_string(rows));
}

void TmuxSession::KillSession() {
  if (available_) Tmux("kill-session -t " + name_);
}

}  // namespace quarx::e2e
