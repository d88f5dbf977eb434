// Text windows: rectangular windows on the cell screen, the
// window stack with save-under, formatted output (wprintf), frames, the
// one-line editor and the key push-back over keyboard and mouse input.
//
// Every function here reaches the screen through the window's WindowSystem,
// so a window must be bound to one (TextWindow w{&system}) before use.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "base/status.h"

namespace quarx {

class WindowSystem;

struct TextWindow {
  TextWindow() = default;
  explicit TextWindow(WindowSystem* s) : system(s) {}

  WindowSystem* system = nullptr;
  std::uint8_t top = 0;     // screen row of the first interior row
  std::uint8_t height = 0;  // interior rows
  std::uint8_t left = 0;    // screen column of the first interior column
  std::uint8_t width = 0;   // interior columns
  std::uint8_t normalColour = 0x07;
  std::uint8_t highlightColour = 0x0F;  // selected by the 0xFE marker
  std::uint8_t selectColour = 0x70;     // selected by the 0xFD marker
  std::uint8_t currentColour = 0x07;
  std::uint8_t cursorColumn = 0;
  std::uint8_t cursorRow = 0;  // 255 addresses the top border line
  std::uint8_t border = 0;     // 0 none, odd single line, even double line
  std::vector<std::uint8_t> savedScreen;  // cells under an open window
  bool open = false;
  TextWindow* next = nullptr;  // next window down the stack
  // Counts the calls of wprintf and PutPlainText, so that a writer can tell
  // whether someone else wrote to the window since it did.
  std::uint32_t writes = 0;
  // Called once, and then forgotten, before the next text is written to the
  // window or its rows move: what a window shows for a while (a file) gives
  // way to other output.
  std::function<void()> beforeWrite;
};

// Colour markers inside wprintf text; they take no cell.
constexpr char kNormalMark = '\xFF';
constexpr char kHighlightMark = '\xFE';
constexpr char kSelectMark = '\xFD';

// Largest text one wprintf call may format.
constexpr int kWprintfLimit = 300;

Status WindowOpen(TextWindow& w, int border, const char* title);
Status WindowClose(TextWindow& w);
Status WindowFrame(TextWindow& w, int column, int row, int width, int height, int style,
                   const char* title);
void WindowGoto(TextWindow& w, int column, int row);

// Moves the window to other rows of the screen (its left edge and width
// stay).  The text of the rows up to the cursor row goes with it, as many
// of the last of those rows as fit; the rows it leaves and the new rows
// are blank.
void MoveWindowRows(TextWindow& w, int top, int height);

// Writes length bytes as characters at the output position (no markers, no
// control characters), clipped at the right edge like wprintf.
void PutPlainText(TextWindow& w, const char* text, int length);
int wprintf(TextWindow& w, const char* format, ...) __attribute__((format(printf, 2, 3)));

// One-line editor at the window's cursor position.  history holds
// historyCount lines (0 = no history, as in dialog fields).
int EditLine(TextWindow& w, int fieldWidth, char* buffer, int maxLength, int* endKey,
             char (*history)[81], int* historyIndex, int historyCount);

}  // namespace quarx
