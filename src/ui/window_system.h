// The screen services and the window system's own state: the cell grid
// standing in for text video memory, the window stack, the key push-back,
// the mouse state and the console that presents it all.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/console.h"
#include "ui/textwind.h"

namespace quarx {

class WindowSystem {
 public:
  explicit WindowSystem(std::unique_ptr<Console> console);
  ~WindowSystem();

  Console& console() { return *console_; }

  // Opens the screen with the requested height (0 = largest of 25, 43, 50
  // that fits) and returns the rows obtained, or a negative status when the
  // terminal is smaller than 80x25.
  int WindowSystemInit(int lines);
  void WindowSystemShutdown();
  int Rows() const { return rows_; }

  // Cell services, screen coordinates.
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

  // Presents the grid now, or at most a few times a second (progress texts
  // during long operations).
  void Flush();
  void FlushSometimes();

  // Keyboard, mouse and key push-back.
  int KeyboardRead();
  int MousePoll();
  void MouseRepeat();
  int MouseReset();
  void MouseShow();
  void MouseHide();
  int MouseColumn = 0;
  int MouseRow = 0;
  int GetKey();  // waits without spinning
  void UngetKey(int key);
  void Beep();

  // Called by GetKey when the terminal was resized, so the owner can lay
  // the screen out again.
  std::function<void()> onResize;

  // The window stack (newest first); managed by WindowOpen/WindowClose.
  TextWindow* stackHead = nullptr;

 private:
  std::unique_ptr<Console> console_;
  int rows_ = 25;
  std::vector<Cell> cells_;
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  CursorStyle cursor_ = CursorStyle::kNormal;
  int pushedKey_ = 0;
  int hideCount_ = 10000;
  bool buttonDown_ = false;
  std::uint32_t lastEventTime_ = 0;
  int repeatDelay_ = 0;
  std::uint32_t lastFlush_ = 0;
};

}  // namespace quarx
