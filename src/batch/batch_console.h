// The console of a batch run: no terminal.  The screen is kept in memory
// and never shown; a key is never pressed.  A command that waits for one
// (a dialog, a confirmation) gets Esc, which cancels it, and the run learns
// that the line asked for the keyboard, which it treats as a failure.
#pragma once

#include "tui/console.h"
#include "tui/keys.h"

namespace quarx {

class BatchConsole : public Console {
 public:
  // True when a key was waited for since the last call.
  bool TakeKeyWanted() {
    const bool wanted = keyWanted_;
    keyWanted_ = false;
    return wanted;
  }

  int Rows() const override { return 25; }
  int Columns() const override { return 80; }
  void Present(const std::vector<Cell>&, int, int, int, CursorStyle) override {}
  // Polls (Ctrl-C checks, keys typed for a running target) see no key;
  // after a wait for keys the answer is Esc.
  int ReadKey() override { return keyWanted_ ? key::kEsc : 0; }
  bool ReadMouse(MouseSample&) override { return false; }
  bool HasMouse() const override { return false; }
  int InputFd() const override { return -1; }
  void WaitInput(int, bool keys, bool) override { keyWanted_ = keyWanted_ || keys; }
  bool TakeResize() override { return false; }
  void Bell() override {}
  void Suspend() override {}
  void Resume() override {}

 private:
  bool keyWanted_ = false;
};

}  // namespace quarx
