// A debugger on a memory console with its screen laid out, for in-process
// tests of commands and the main loop.
#pragma once

#include <memory>
#include <string>

#include "tui/debugger.h"
#include "commands/dispatcher.h"
#include "tui/layout.h"
#include "tui/memory_console.h"
#include "tui/window_system.h"

namespace quarx::testing {

class TestDebugger {
 public:
  explicit TestDebugger(int rows = 25) {
    auto console = std::make_unique<MemoryConsole>(rows, 80);
    console_ = console.get();
    debugger_ = std::make_unique<Debugger>(std::move(console));
    LayoutScreen(*debugger_);
  }

  Debugger& d() { return *debugger_; }
  MemoryConsole& console() { return *console_; }

  Status Run(const char* line) { return ExecuteCommand(*debugger_, line); }

  // A screen row as drawn (not only as presented).
  std::string Row(int row) { return debugger_->ui().RowText(row); }

  // Row r of a window's interior, trailing blanks removed.
  std::string WindowRow(const TextWindow& w, int r) {
    std::string text = Row(w.top + r).substr(w.left, w.width);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  // The data window's last line that holds text.
  std::string LastDataLine() {
    TextWindow& w = debugger_->DataWindow;
    for (int r = w.height - 1; r >= 0; --r)
      if (std::string line = WindowRow(w, r); !line.empty()) return line;
    return "";
  }

 private:
  MemoryConsole* console_;
  std::unique_ptr<Debugger> debugger_;
};

}  // namespace quarx::testing
