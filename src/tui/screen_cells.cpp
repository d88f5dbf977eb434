// The cell services over the grid: single cells, rectangles, boxes,
// scrolling and the cursor.
#include "tui/window_system.h"

namespace quarx {

namespace {

// Corner and edge characters of the three box styles: top-left, top-right,
// bottom-left, bottom-right, vertical, horizontal.
struct BoxChars {
  std::uint8_t topLeft, topRight, bottomLeft, bottomRight, vertical, horizontal;
};
constexpr BoxChars kBoxStyles[3] = {
    {0xC9, 0xBB, 0xC8, 0xBC, 0xBA, 0xCD},  // double line
    {0xDA, 0xBF, 0xC0, 0xD9, 0xB3, 0xC4},  // single line
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},  // solid
};

}  // namespace

// A write outside the grid is dropped, so the fills, boxes and scrolls below may reach past the
// screen edge without clipping first.
void WindowSystem::ScreenPutCell(int row, int column, std::uint8_t ch, std::uint8_t attr) {
  if (InGrid(row, column)) cells_[row * columns_ + column] = Cell{ch, attr};
}

// Outside the grid this gives a default Cell, so a saved rectangle keeps its full size even when
// part of it is off screen.
Cell WindowSystem::ScreenGetCell(int row, int column) const {
  return InGrid(row, column) ? cells_[row * columns_ + column] : Cell{};
}

void WindowSystem::ScreenFill(std::uint8_t ch, std::uint8_t attr, int top, int left, int bottom,
                              int right) {
  // All four bounds are inclusive; a bottom above top, or a right before left, draws nothing.
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) ScreenPutCell(r, c, ch, attr);
}

void WindowSystem::ScreenBox(int style, std::uint8_t attr, int top, int left, int bottom,
                             int right) {
  // A style outside 0 to 2 falls back to the double line.
  const BoxChars& b = kBoxStyles[style >= 0 && style <= 2 ? style : 0];
  // The edges stop one cell short at both ends, leaving those cells to the corners.
  for (int c = left + 1; c < right; ++c) {
    ScreenPutCell(top, c, b.horizontal, attr);
    ScreenPutCell(bottom, c, b.horizontal, attr);
  }
  for (int r = top + 1; r < bottom; ++r) {
    ScreenPutCell(r, left, b.vertical, attr);
    ScreenPutCell(r, right, b.vertical, attr);
  }
  ScreenPutCell(top, left, b.topLeft, attr);
  ScreenPutCell(top, right, b.topRight, attr);
  ScreenPutCell(bottom, left, b.bottomLeft, attr);
  ScreenPutCell(bottom, right, b.bottomRight, attr);
}

void WindowSystem::ScreenScrollUp(int lines, int top, int left, int bottom, int right,
                                  std::uint8_t attr) {
  for (int r = top; r <= bottom; ++r) {
    const int from = r + lines;
    for (int c = left; c <= right; ++c) {
      // When lines is at least the height, no source row is left and the whole rectangle becomes
      // blanks in attr.
      const Cell cell = from <= bottom ? ScreenGetCell(from, c) : Cell{' ', attr};
      ScreenPutCell(r, c, cell.ch, cell.attr);
    }
  }
}

// Two bytes per cell, character then attribute, row by row.
void WindowSystem::ScreenSaveRect(std::vector<std::uint8_t>& buffer, int top, int left, int bottom,
                                  int right) const {
  buffer.clear();
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      const Cell cell = ScreenGetCell(r, c);
      buffer.push_back(cell.ch);
      buffer.push_back(cell.attr);
    }
}

void WindowSystem::ScreenRestoreRect(const std::vector<std::uint8_t>& buffer, int top, int left,
                                     int bottom, int right) {
  std::size_t i = 0;
  // The walk must match the order of ScreenSaveRect, and the rectangle needs the same width, or
  // the rows come back shifted.
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c, i += 2) {
      // A short buffer ends the restore early and an empty one changes nothing; the remaining
      // cells stay as they are.
      if (i + 1 >= buffer.size()) return;
      ScreenPutCell(r, c, buffer[i], buffer[i + 1]);
    }
}

void WindowSystem::ScreenSetCursor(int row, int column) {
  cursorRow_ = row;
  cursorColumn_ = column;
}

void WindowSystem::CursorShape(CursorStyle style) { cursor_ = style; }

}  // namespace quarx
