/*
 * Plays the part of a screen, keyboard and mouse from memory, with one deque as its input script.
 * The Push methods append events. ReadKey, ReadMouse and TakeResize remove them, each by its own
 * rule about what may be passed over, and WaitInput checks by those rules whether waiting has
 * anything to wait for. Output goes the other way: Present copies the cells, and At and RowText
 * read that copy.
 */
#include "tui/memory_console.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace quarx {

MemoryConsole::MemoryConsole(int rows, int columns)
    : rows_(rows), columns_(columns), presentedColumns_(columns) {}

void MemoryConsole::PushKey(int code) { script_.push_back({false, code, {}}); }

void MemoryConsole::PushKeys(std::string_view text) {
  for (char c : text) PushKey(static_cast<std::uint8_t>(c));
}

void MemoryConsole::PushMouse(int column, int row, bool down) {
  script_.push_back({true, 0, {column, row, down}});
}

void MemoryConsole::SetFallback(std::string keys, int times) {
  fallback_ = std::move(keys);
  fallbackTimes_ = times;
}

void MemoryConsole::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  resized_ = true;
}

void MemoryConsole::PushResize(int rows, int columns) {
  Event e{false, 0, {}};
  e.isResize = true;
  e.rows = rows;
  e.columns = columns;
  script_.push_back(e);
}

// A resize made by Resize is reported first, and a scripted one then stays queued for a later
// call. Rows and Columns keep the old size until the scripted event is taken here.
bool MemoryConsole::TakeResize() {
  if (!resized_) {
    auto it = std::find_if(script_.begin(), script_.end(), [](const Event& e) { return e.isResize; });
    if (it == script_.end()) return false;
    rows_ = it->rows;
    columns_ = it->columns;
    script_.erase(it);
  }
  resized_ = false;
  return true;
}

void MemoryConsole::Present(const std::vector<Cell>& cells, int rows, int cursorRow,
                            int cursorColumn, CursorStyle cursor) {
  cells_ = cells;
  presentedRows_ = rows;
  // The width comes from the cell count: 2000 cells in 25 rows make 80 columns. Zero rows would
  // divide by zero.
  presentedColumns_ = rows > 0 ? static_cast<int>(cells.size()) / rows : 0;
  cursorRow_ = cursorRow;
  cursorColumn_ = cursorColumn;
  cursor_ = cursor;
  ++presentCount_;
}

Cell MemoryConsole::At(int row, int column) const {
  const std::size_t i = static_cast<std::size_t>(row) * presentedColumns_ + column;
  if (row < 0 || row >= presentedRows_ || column < 0 || column >= presentedColumns_ ||
      i >= cells_.size())
    return Cell{};
  return cells_[i];
}

std::string MemoryConsole::RowText(int row) const {
  std::string text;
  for (int c = 0; c < presentedColumns_; ++c) text += static_cast<char>(At(row, c).ch);
  return text;
}

int MemoryConsole::ReadKey() {
  // 0 stands for no key. A mouse or resize event at the front holds back the keys behind it.
  if (script_.empty() || script_.front().isMouse || script_.front().isResize) return 0;
  const int key = script_.front().key;
  script_.pop_front();
  return key;
}

bool MemoryConsole::ReadMouse(MouseSample& sample) {
  auto it = std::find_if(script_.begin(), script_.end(), [](const Event& e) { return e.isMouse; });
  if (it == script_.end()) return false;
  sample = it->mouse;
  script_.erase(it);
  return true;
}

// Uses the same conditions as ReadKey and ReadMouse, so true means that a wanted read will
// succeed.
bool MemoryConsole::HasWanted(bool keys, bool mouse) const {
  if (keys && !script_.empty() && !script_.front().isMouse && !script_.front().isResize) return true;
  return mouse && std::any_of(script_.begin(), script_.end(), [](const Event& e) { return e.isMouse; });
}

void MemoryConsole::WaitInput(int timeoutMs, bool keys, bool mouse) {
  const bool resizeQueued =
      std::any_of(script_.begin(), script_.end(), [](const Event& e) { return e.isResize; });
  if (HasWanted(keys, mouse) || resized_ || resizeQueued) return;
  if (timeoutMs >= 0) {  // a held button is due to repeat: let the time pass
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return;
  }
  // The fallback keys go to the back, so they count only if no mouse or resize event is in front
  // of them.
  if (fallbackTimes_ > 0 && keys) {
    --fallbackTimes_;
    PushKeys(fallback_);
    if (HasWanted(keys, mouse)) return;
  }
  std::fprintf(stderr,
               "MemoryConsole: the program waits for input but the key script has run out\n");
  std::abort();
}

}  // namespace quarx
