// A window system on a memory console, with a 80x25 screen ready.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tui/memory_console.h"
#include "tui/textwind.h"
#include "tui/window_system.h"

namespace quarx {

class UiTest : public ::testing::Test {
 protected:
  explicit UiTest(int rows = 25) {
    auto c = std::make_unique<MemoryConsole>(rows, 80);
    console = c.get();
    console->SetFallback("", 0);  // a test that runs out of keys aborts
    ui = std::make_unique<WindowSystem>(std::move(c));
    ui->WindowSystemInit(0);
  }

  TextWindow Window(int top, int left, int height, int width) {
    TextWindow w{ui.get()};
    w.top = static_cast<std::uint8_t>(top);
    w.left = static_cast<std::uint8_t>(left);
    w.height = static_cast<std::uint8_t>(height);
    w.width = static_cast<std::uint8_t>(width);
    return w;
  }

  // Screen text of a row between two columns (inclusive).
  std::string Text(int row, int left, int right) const {
    return ui->RowText(row).substr(left, right - left + 1);
  }

  MemoryConsole* console = nullptr;
  std::unique_ptr<WindowSystem> ui;
};

}  // namespace quarx
