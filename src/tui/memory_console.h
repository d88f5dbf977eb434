// A console that lives in memory, for tests: keys and mouse reports come
// from a script, and what the program presents can be read back.
//
// The script is one queue in the order events were pushed.  A key waits in
// it while a mouse button is held (as typed keys wait on a real keyboard),
// so a mouse report further down the queue can still be read.  A scripted
// resize waits in it the same way: keys before it are read first, unless
// the program takes no keys (a terminal too small), and then the resize
// comes while the keys stay queued.
//
// When the program waits for input and the script has run out, the console
// feeds its fallback keys ("Quit\r" by default, which ends the debugger's
// main loop) a limited number of times; after that it reports the run-out
// on standard error and aborts, so a test never hangs.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "tui/console.h"

namespace quarx {

class MemoryConsole : public Console {
 public:
  explicit MemoryConsole(int rows = 25, int columns = 80);

  // Script.
  void PushKey(int code);
  void PushKeys(std::string_view text);  // each byte is a character key
  void PushMouse(int column, int row, bool down);
  bool ScriptEmpty() const { return script_.empty(); }
  void SetFallback(std::string keys, int times);
  void SetHasMouse(bool present) { hasMouse_ = present; }
  // Simulates a terminal resize: the next TakeResize reports it.
  void Resize(int rows, int columns);
  // A resize in the script, after the events pushed before it.
  void PushResize(int rows, int columns);

  // What was presented last (blank before the first Present).
  std::string RowText(int row) const;  // CP437 bytes, one per column presented
  Cell At(int row, int column) const;
  int PresentedRows() const { return presentedRows_; }
  int PresentedColumns() const { return presentedColumns_; }
  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorColumn_; }
  CursorStyle Cursor() const { return cursor_; }
  int PresentCount() const { return presentCount_; }
  int BellCount() const { return bellCount_; }
  int SuspendCount() const { return suspendCount_; }

  // Console.
  int Rows() const override { return rows_; }
  int Columns() const override { return columns_; }
  void Present(const std::vector<Cell>& cells, int rows, int cursorRow, int cursorColumn,
               CursorStyle cursor) override;
  int ReadKey() override;
  bool ReadMouse(MouseSample& sample) override;
  bool HasMouse() const override { return hasMouse_; }
  int InputFd() const override { return -1; }
  void WaitInput(int timeoutMs, bool keys, bool mouse) override;
  bool TakeResize() override;
  void Bell() override { ++bellCount_; }
  void Suspend() override { ++suspendCount_; }
  void Resume() override {}

 private:
  struct Event {
    bool isMouse;
    int key;
    MouseSample mouse;
    bool isResize = false;
    int rows = 0, columns = 0;
  };
  bool HasWanted(bool keys, bool mouse) const;

  int rows_, columns_;
  bool resized_ = false;
  bool hasMouse_ = true;
  std::deque<Event> script_;
  std::string fallback_ = "Quit\r";
  int fallbackTimes_ = 1;

  std::vector<Cell> cells_;
  int presentedRows_ = 0;
  int presentedColumns_;
  int cursorRow_ = 0, cursorColumn_ = 0;
  CursorStyle cursor_ = CursorStyle::kNormal;
  int presentCount_ = 0, bellCount_ = 0, suspendCount_ = 0;
};

}  // namespace quarx
