// The console on a real terminal: ncursesw draws the cell grid (CP437 as
// Unicode, PC attributes as the 16 terminal colours and blink), and the
// terminal's bytes are decoded into key codes and xterm mouse reports.
//
// Input stays in cbreak mode, so Ctrl-C still raises SIGINT.  Destroying
// the console (or Suspend) gives the terminal back as it was.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tui/console.h"
#include "tui/key_decoder.h"

struct screen;

namespace quarx {

class TerminalConsole : public Console {
 public:
  // Takes the terminal on standard input and output; null, with the reason
  // in error, when there is none that can be used.
  static std::unique_ptr<TerminalConsole> Open(std::string& error);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  int Rows() const override { return rows_; }
  int Columns() const override { return columns_; }
  void Present(const std::vector<Cell>& cells, int rows, int cursorRow, int cursorColumn,
               CursorStyle cursor) override;
  int ReadKey() override;
  bool ReadMouse(MouseSample& sample) override;
  bool HasMouse() const override { return hasMouse_; }
  int InputFd() const override { return inputFd_; }
  void WaitInput(int timeoutMs, bool keys, bool mouse) override;
  bool TakeResize() override;
  void Bell() override;
  void Suspend() override;
  void Resume() override;

 private:
  TerminalConsole() = default;
  void SetUpColours();
  void SetUpKeys();
  void MouseReporting(bool on);
  bool ReadBytes(int timeoutMs);
  void Pump();
  bool CheckSize();
  void DrawCell(int row, int column, Cell cell);

  screen* screen_ = nullptr;
  int inputFd_ = 0;
  int outputFd_ = 1;
  bool active_ = false;
  bool inputClosed_ = false;
  bool hasMouse_ = false;
  int rows_ = 0;
  int columns_ = 0;
  bool resized_ = false;

  // Colours: 16 foregrounds when the terminal has them, else 8 plus bold.
  bool sixteenColours_ = false;
  bool colours_ = false;

  KeyDecoder decoder_;
  std::deque<int> keys_;
  std::deque<MouseSample> mice_;

  // What the terminal shows, to send only the cells that changed.
  std::vector<std::uint32_t> shown_;
  int shownCursor_ = -1;
};

}  // namespace quarx
