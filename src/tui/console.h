// The console backend: presents the screen's cell grid and supplies raw
// input.  TerminalConsole draws on a real terminal (ncursesw); MemoryConsole
// keeps everything in memory for tests.  Nothing above the ui layer knows
// which one is in use.
#pragma once

#include <cstdint>
#include <vector>

namespace quarx {

struct Cell {
  std::uint8_t ch = ' ';     // code page 437 character
  std::uint8_t attr = 0x07;  // PC text attribute: blink, background, foreground

  friend bool operator==(const Cell&, const Cell&) = default;
};

// One raw mouse report: where the pointer is and whether a button is down.
struct MouseSample {
  int column = 0;
  int row = 0;
  bool buttonDown = false;
};

enum class CursorStyle { kHidden, kNormal, kHalfBlock };

class Console {
 public:
  virtual ~Console() = default;

  // Terminal size in cells.
  virtual int Rows() const = 0;
  virtual int Columns() const = 0;

  // Shows the grid (rows of cells.size() / rows cells, row-major) and the
  // cursor.  Backends send only the cells that changed since the last call.
  virtual void Present(const std::vector<Cell>& cells, int rows, int cursorRow,
                       int cursorColumn, CursorStyle cursor) = 0;

  // Next key code (see keys.h) without blocking, or 0.  Mouse reports are
  // queued separately and taken by ReadMouse.
  virtual int ReadKey() = 0;
  virtual bool ReadMouse(MouseSample& sample) = 0;
  virtual bool HasMouse() const = 0;

  // Descriptor that becomes readable when input arrives, or -1 when input
  // never arrives asynchronously (scripted consoles).
  virtual int InputFd() const = 0;

  // Blocks until input of the kinds asked for is waiting, the terminal was
  // resized, or timeoutMs passed (-1: no limit).  Keys or mouse reports of
  // a kind not asked for stay queued and do not end the wait.
  virtual void WaitInput(int timeoutMs, bool keys, bool mouse) = 0;

  // True when a resize happened since the last call; the caller lays the
  // screen out again.
  virtual bool TakeResize() = 0;

  virtual void Bell() = 0;

  // Hands the terminal back to the shell (DOS command) and takes it again.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
};

}  // namespace quarx
