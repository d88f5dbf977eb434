// A debugger on a memory console that keeps every presented screen, so a
// test can look at a menu or box that is gone once the loop returns.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tui/debugger.h"
#include "tui/layout.h"
#include "tui/keys.h"
#include "tui/memory_console.h"
#include "tui/window_system.h"

namespace quarx::testing {

class SnoopingConsole : public MemoryConsole {
 public:
  void Present(const std::vector<Cell>& cells, int rows, int cursorRow, int cursorColumn,
               CursorStyle cursor) override {
    MemoryConsole::Present(cells, rows, cursorRow, cursorColumn, cursor);
    std::vector<std::string> screen;
    for (int r = 0; r < rows; ++r) screen.push_back(RowText(r));
    screens.push_back(screen);
    std::vector<std::uint8_t> attrs;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < 80; ++c) attrs.push_back(At(r, c).attr);
    attributes.push_back(attrs);
  }
  // The first presented screen that shows text anywhere.
  int FindScreen(const std::string& text, int from = 0) const {
    for (int i = from; i < static_cast<int>(screens.size()); ++i)
      for (const std::string& row : screens[i])
        if (row.find(text) != std::string::npos) return i;
    return -1;
  }
  // A held mouse button: while the program waits for the button's repeat,
  // the clock (given to the window system as its tick source) jumps to the
  // repeat instead of sleeping, and once it reaches holdUntil the release
  // runs.
  void WaitInput(int timeoutMs, bool keys, bool mouse) override {
    if (timeoutMs < 0 || !release) return MemoryConsole::WaitInput(timeoutMs, keys, mouse);
    now += std::max(1, (timeoutMs - 1) / 55);
    if (now >= holdUntil) std::exchange(release, nullptr)();
  }
  std::vector<std::vector<std::string>> screens;
  std::vector<std::vector<std::uint8_t>> attributes;
  std::uint32_t now = 1000;
  std::uint32_t holdUntil = 0;
  std::function<void()> release;
};

class MenuTest : public ::testing::Test {
 protected:
  MenuTest() {
    auto owned = std::make_unique<SnoopingConsole>();
    console_ = owned.get();
    d_ = std::make_unique<Debugger>(std::move(owned));
    LayoutScreen(*d_);
    d_->ui().MouseReset();
    d_->ui().MouseShow();
    console_->SetFallback("", 0);
  }
  Debugger& d() { return *d_; }
  SnoopingConsole& console() { return *console_; }
  void Keys(std::initializer_list<int> codes) {
    for (int c : codes) console_->PushKey(c);
  }
  void Type(const char* text) { console_->PushKeys(text); }
  void Click(int column, int row) {
    console_->PushMouse(column, row, true);
    console_->PushMouse(column, row, false);
  }
  std::string Command() const { return d_->CommandBuffer; }

 private:
  SnoopingConsole* console_;
  std::unique_ptr<Debugger> d_;
};

}  // namespace quarx::testing
