// The screen services and the window system's own state: the cell grid
// standing in for text video memory, the window stack, the key push-back,
// the mouse state and the console that presents it all.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tui/console.h"
#include "tui/textwind.h"

namespace quarx {

class WindowSystem {
 public:
  // The screen is as wide as the terminal, from 80 columns (the narrowest
  // it is laid out for) to 255 (window coordinates are bytes).
  static constexpr int kMinColumns = 80;
  static constexpr int kMaxColumns = 255;
  static constexpr int kMinRows = 25;

  // A null console stands for "no terminal yet": nothing is shown, every
  // key read gives Esc and WindowSystemInit fails.
  explicit WindowSystem(std::unique_ptr<Console> console);
  ~WindowSystem();
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  Console& console() { return *console_; }

  // Replaces the console; the old one is destroyed (a terminal console gives
  // the terminal back).  Null detaches.  The grid is kept.  The program
  // takes the terminal only once its start-up messages are out.
  void AttachConsole(std::unique_ptr<Console> console);

  // Opens the screen with the requested height (0 = largest of 25, 43, 50
  // that fits; 25 = 25 rows; any other value = 50 or 43 rows, whichever
  // fits, else 25) and the terminal's width, and returns the rows obtained,
  // or err::kFatalError when the terminal is smaller than 80x25; InitError()
  // then says why.
  int WindowSystemInit(int lines);
  void WindowSystemShutdown();
  const std::string& InitError() const { return initError_; }
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  // The rows and columns WindowSystemInit(lines) would open on the terminal
  // as it is now.
  int RowsFor(int lines) const { return ChooseRows(lines); }
  int ColumnsFor() const { return ChooseColumns(); }

  // True while the terminal is smaller than the screen needs.  The screen
  // then presents a notice instead, and keys and mouse reports wait in the
  // console until the terminal is large enough again.
  bool TooSmall() const;

  // Cell services, screen coordinates.  Cells outside the grid are ignored
  // (writes) or read as a blank (reads).
  void ScreenPutCell(int row, int column, std::uint8_t ch, std::uint8_t attr);
  Cell ScreenGetCell(int row, int column) const;
  void ScreenFill(std::uint8_t ch, std::uint8_t attr, int top, int left, int bottom, int right);
  void ScreenBox(int style, std::uint8_t attr, int top, int left, int bottom, int right);
  void ScreenScrollUp(int lines, int top, int left, int bottom, int right, std::uint8_t attr);
  void ScreenSaveRect(std::vector<std::uint8_t>& buffer, int top, int left, int bottom, int right) const;
  void ScreenRestoreRect(const std::vector<std::uint8_t>& buffer, int top, int left, int bottom,
                         int right);
  void ScreenSetCursor(int row, int column);
  void CursorShape(CursorStyle style);
  CursorStyle StartupCursorShape() const { return savedCursor_; }
  CursorStyle CurrentCursorShape() const { return cursor_; }
  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorColumn_; }

  // One grid row as CP437 bytes, as drawn so far (presented or not).
  std::string RowText(int row) const;

  // Presents the grid now, or at most a few times a second (progress texts
  // during long operations).  While the terminal is too small the size
  // notice is presented instead.
  void Flush();
  void FlushSometimes();

  // Keyboard, mouse and key push-back.
  int KeyboardRead();
  int MousePoll();
  void MouseRepeat();
  int MouseReset();
  void MouseShow();
  void MouseHide();
  int MouseHideCount() const { return hideCount_; }
  int MouseColumn = 0;
  int MouseRow = 0;
  int GetKey();  // waits without spinning
  void UngetKey(int key);
  void Beep();

  // Called by GetKey when the terminal was resized, so the owner can lay
  // the screen out again.  While the terminal is too small, GetKey waits
  // for the next resize and returns no key.
  std::function<void()> onResize;

  // Clock of the mouse repeat and of FlushSometimes; tests replace it.
  std::function<std::uint32_t()> tickSource;

  // The window stack (newest first); managed by WindowOpen/WindowClose.
  TextWindow* stackHead = nullptr;

 private:
  bool InGrid(int row, int column) const {
    return row >= 0 && row < rows_ && column >= 0 && column < columns_;
  }
  int ChooseRows(int lines) const;
  int ChooseColumns() const;
  void SetSize(int rows, int columns);
  int RepeatWaitMs() const;

  std::unique_ptr<Console> console_;
  int rows_ = kMinRows;
  int columns_ = kMinColumns;
  std::vector<Cell> cells_;  // rows_ x columns_, row by row
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  CursorStyle cursor_ = CursorStyle::kNormal;
  std::string initError_;

  // State at the first initialisation, given back at shutdown.
  bool initialised_ = false;
  int savedRows_ = kMinRows;
  int savedColumns_ = kMinColumns;
  CursorStyle savedCursor_ = CursorStyle::kNormal;
  int savedCursorRow_ = 0;
  int savedCursorColumn_ = 0;

  int pushedKey_ = 0;
  int hideCount_ = 10000;
  bool buttonDown_ = false;
  std::uint32_t lastEventTime_ = 0;
  int repeatDelay_ = 0;
  std::uint32_t lastFlush_ = 0;
};

// Hides the mouse pointer while a drawing operation runs.
class MouseHidden {
 public:
  explicit MouseHidden(WindowSystem& system) : system_(system) { system_.MouseHide(); }
  ~MouseHidden() { system_.MouseShow(); }
  MouseHidden(const MouseHidden&) = delete;
  MouseHidden& operator=(const MouseHidden&) = delete;

 private:
  WindowSystem& system_;
};

}  // namespace quarx
