// Windows on the cell screen: the stack with save-under, frames and
// formatted output.
#include "tui/textwind.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tui/window_system.h"

namespace quarx {

namespace {

// Keeps windows as a linked stack on the WindowSystem and turns window-relative text and frames
// into screen cells. WindowOpen saves the cells it will cover, draws the border and pushes the
// window; WindowClose unlinks it and puts those cells back. Text goes through wprintf or
// PutPlainText, which first fire the window's one-time beforeWrite hook and then write cell by
// cell at the window's own cursor. Overlapping windows should be closed in reverse order of
// opening, since each one restores the screen as it was when it opened.
struct OuterRect {
  int top, left, bottom, right;
};

// The bounds are inclusive: top 5 and height 10 with a border give rows 4 to 15. A bordered window
// at row 0 gives -1, which WindowOpen rejects.
OuterRect Outer(const TextWindow& w) {
  const int b = w.border != 0 ? 1 : 0;
  return {w.top - b, w.left - b, w.top + w.height - 1 + b, w.left + w.width - 1 + b};
}

bool OnStack(const TextWindow& w) {
  for (const TextWindow* p = w.system->stackHead; p != nullptr; p = p->next)
    if (p == &w) return true;
  return false;
}

// Screen row of a window row; 8-bit like the record, so row 255 is the line
// above the interior.
int ScreenRow(const TextWindow& w) { return static_cast<std::uint8_t>(w.top + w.cursorRow); }

// Prepares the row the cursor has just entered: inside the window it is blanked, past the end the
// text scrolls up and the cursor stays on the last row.
void RowCheck(TextWindow& w) {
  WindowSystem& s = *w.system;
  if (w.cursorRow < w.height) {
    const int row = ScreenRow(w);
    s.ScreenFill(' ', w.currentColour, row, w.left, row, w.left + w.width - 1);
  } else {
    s.ScreenScrollUp(1, w.top, w.left, w.top + w.height - 1, w.left + w.width - 1,
                     w.currentColour);
    w.cursorRow = w.height - 1;
  }
}

void PutChar(TextWindow& w, std::uint8_t ch) {
  if (w.cursorColumn >= w.width) return;  // clipped, never wrapped
  w.system->ScreenPutCell(ScreenRow(w), w.left + w.cursorColumn, ch, w.currentColour);
  ++w.cursorColumn;
}

// Colour markers change currentColour for good, so a colour set in one call lasts into the next.
void WriteText(TextWindow& w, const char* text, int length) {
  for (int i = 0; i < length; ++i) {
    const auto ch = static_cast<std::uint8_t>(text[i]);
    switch (ch) {
      case 0xFF: w.currentColour = w.normalColour; break;
      case 0xFE: w.currentColour = w.highlightColour; break;
      case 0xFD: w.currentColour = w.selectColour; break;
      case '\b':
        if (w.cursorColumn > 0) --w.cursorColumn;
        break;
      case '\t': {
        // Tab stops are 8 cells apart: column 5 goes to 8. In a window 12 wide, column 9 goes to
        // 12, where further characters are clipped.
        const int next = (w.cursorColumn / 8 + 1) * 8;
        w.cursorColumn = static_cast<std::uint8_t>(next < w.width ? next : w.width);
        break;
      }
      case '\n':
        ++w.cursorRow;
        w.cursorColumn = 0;
        RowCheck(w);
        break;
      case '\r':
        w.cursorColumn = 0;
        // A carriage return also blanks the row, so a shorter text leaves no remains of a longer
        // one.
        RowCheck(w);
        break;
      default: PutChar(w, ch);
    }
  }
}

// Whatever gives way to new output does so first.
void BeforeWrite(TextWindow& w) {
  if (!w.beforeWrite) return;
  // The hook is detached before it runs; otherwise its own output to this window would call it
  // again without end.
  const std::function<void()> hook = std::move(w.beforeWrite);
  w.beforeWrite = nullptr;
  hook();
}

}  // namespace

void PutPlainText(TextWindow& w, const char* text, int length) {
  BeforeWrite(w);
  ++w.writes;
  MouseHidden hidden(*w.system);
  for (int i = 0; i < length; ++i) PutChar(w, static_cast<std::uint8_t>(text[i]));
}

int wprintf(TextWindow& w, const char* format, ...) {
  char buffer[kWprintfLimit + 1];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // vsnprintf returns the full length even when it had to cut the text, so this catches every
  // overflow. Exactly 300 characters still fit with the terminator.
  if (length > kWprintfLimit) {
    // A programming limit: give the terminal back so the message is seen.
    w.system->AttachConsole(nullptr);
    std::fputs("\nOutput buffer overflow in wprintf", stdout);
    std::fflush(stdout);
    std::exit(1);
  }
  if (length < 0) return length;
  BeforeWrite(w);
  ++w.writes;
  MouseHidden hidden(*w.system);
  WriteText(w, buffer, length);
  return length;
}

Status WindowOpen(TextWindow& w, int border, const char* title) {
  WindowSystem& s = *w.system;
  // Opening a window that is still open would link it into the stack twice.
  if (OnStack(w)) WindowClose(w);
  w.border = static_cast<std::uint8_t>(border);
  const OuterRect o = Outer(w);
  if (o.top < 0 || o.left < 0 || o.bottom >= s.Rows() || o.right >= s.Columns())
    return err::kFatalError;
  try {
    // Reserves two bytes per cell up front, so running out of memory is reported before the screen
    // or the stack has changed.
    w.savedScreen.reserve(static_cast<std::size_t>(o.bottom - o.top + 1) * (o.right - o.left + 1) *
                          2);
  } catch (const std::bad_alloc&) {
    return err::kOutOfMemory;
  }
  MouseHidden hidden(s);
  s.ScreenSaveRect(w.savedScreen, o.top, o.left, o.bottom, o.right);
  w.currentColour = w.normalColour;
  if (w.border != 0) {
    s.ScreenBox(w.border & 1 ? 1 : 0, w.normalColour, o.top, o.left, o.bottom, o.right);
    if (title != nullptr) {
      // Row 255 plus the window's top wraps in 8 bits to the border line above the interior.
      w.cursorRow = 255;
      // Width 40 and a title of 8 give column 15; after the leading blank the title covers columns
      // 16 to 23, with 16 cells on either side.
      w.cursorColumn = static_cast<std::uint8_t>((w.width - static_cast<int>(std::strlen(title))) / 2 - 1);
      wprintf(w, " %s ", title);
    }
  }
  s.ScreenFill(' ', w.normalColour, w.top, w.left, w.top + w.height - 1, w.left + w.width - 1);
  w.cursorColumn = 0;
  w.cursorRow = 0;
  w.next = s.stackHead;
  s.stackHead = &w;
  w.open = true;
  return err::kOk;
}

Status WindowClose(TextWindow& w) {
  // Closing a window that is not open does nothing and succeeds, so callers need not keep track.
  if (w.system == nullptr || !OnStack(w)) return err::kOk;
  WindowSystem& s = *w.system;
  // Walks the links rather than the windows, so the head and a window deeper in the stack are
  // removed the same way.
  for (TextWindow** link = &s.stackHead; *link != nullptr; link = &(*link)->next)
    if (*link == &w) {
      *link = w.next;
      break;
    }
  const OuterRect o = Outer(w);
  {
    MouseHidden hidden(s);
    s.ScreenRestoreRect(w.savedScreen, o.top, o.left, o.bottom, o.right);
  }
  // Swapping with an empty vector gives the memory back, which clear() need not do.
  std::vector<std::uint8_t>().swap(w.savedScreen);
  w.next = nullptr;
  w.open = false;
  return err::kOk;
}

// The box lies one cell outside the given area, so the area itself stays free for content. It
// takes currentColour, which the caller sets beforehand.
Status WindowFrame(TextWindow& w, int column, int row, int width, int height, int style,
                   const char* title) {
  WindowSystem& s = *w.system;
  MouseHidden hidden(s);
  s.ScreenBox(style & 1 ? 1 : 0, w.currentColour, w.top + row - 1, w.left + column - 1,
              w.top + row + height, w.left + column + width);
  if (title != nullptr) {
    w.cursorRow = static_cast<std::uint8_t>(row - 1);
    w.cursorColumn = static_cast<std::uint8_t>(column + 1);
    // As text, not as a format: a title may hold a '%'.  The colour markers
    // still work.
    wprintf(w, "%s", title);
  }
  return err::kOk;
}

// Sets the output position and the screen cursor together, without checking the range. The
// narrowing turns row -1 into 255, the top border line.
void WindowGoto(TextWindow& w, int column, int row) {
  w.cursorColumn = static_cast<std::uint8_t>(column);
  w.cursorRow = static_cast<std::uint8_t>(row);
  w.system->ScreenSetCursor(ScreenRow(w), w.left + w.cursorColumn);
}

void MoveWindowRows(TextWindow& w, int top, int height) {
  BeforeWrite(w);
  WindowSystem& s = *w.system;
  const int right = w.left + w.width - 1;
  const int cursorRow = w.cursorRow < w.height ? w.cursorRow : w.height - 1;
  // With the cursor on row 9 and a new height of 4, rows 6 to 9 are kept and the cursor ends on
  // row 3.
  const int kept = std::max(0, std::min(cursorRow + 1, height));
  std::vector<std::uint8_t> cells;
  // The kept rows are copied out before any blanking, because the old and new positions may
  // overlap.
  if (kept > 0)
    s.ScreenSaveRect(cells, w.top + cursorRow + 1 - kept, w.left, w.top + cursorRow, right);
  MouseHidden hidden(s);
  s.ScreenFill(' ', w.normalColour, w.top, w.left, w.top + w.height - 1, right);
  s.ScreenFill(' ', w.normalColour, top, w.left, top + height - 1, right);
  if (kept > 0) s.ScreenRestoreRect(cells, top, w.left, top + kept - 1, right);
  w.top = static_cast<std::uint8_t>(top);
  w.height = static_cast<std::uint8_t>(height);
  w.cursorRow = static_cast<std::uint8_t>(kept > 0 ? kept - 1 : 0);
  if (kept == 0) w.cursorColumn = 0;
}

}  // namespace quarx
