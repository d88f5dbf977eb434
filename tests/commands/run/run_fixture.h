// A debugger on a memory console with its screen laid out and the link on
// a FakeBoard, for the register, port and disassembly commands.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "tui/debugger.h"
#include "commands/dispatcher.h"
#include "tui/layout.h"
#include "engine/symbol_table.h"
#include "fake_board.h"
#include "base/cancellation.h"
#include "target/link.h"
#include "tui/viewer_rows.h"
#include "tui/memory_console.h"
#include "tui/window_system.h"
#include "engine/disassembler.h"
#include "engine/registers.h"

namespace quarx::testing {

class RunCommandsTest : public ::testing::Test {
 protected:
  RunCommandsTest() {
    auto c = std::make_unique<MemoryConsole>(25, 80);
    c->SetFallback("", 0);
    debugger = std::make_unique<Debugger>(std::move(c));
    LayoutScreen(*debugger);
    auto b = std::make_unique<FakeBoard>();
    board = b.get();
    d().link().UseTransport(std::move(b), false);
  }
  ~RunCommandsTest() override { BreakFlag = 0; }

  Debugger& d() { return *debugger; }
  Status Run(const std::string& line) { return ExecuteCommand(*debugger, line.c_str()); }
  void Put(std::uint16_t at, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) board->memory[at++] = b;
  }

  // A row of a window, trailing blanks removed.
  std::string Row(const TextWindow& w, int row) {
    std::string text = d().ui().RowText(w.top + row).substr(w.left, w.width);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  std::string LastDataLine() {
    const TextWindow& w = d().DataWindow;
    for (int r = w.height - 1; r >= 0; --r)
      if (std::string text = Row(w, r); !text.empty()) return text;
    return "";
  }

  std::unique_ptr<Debugger> debugger;
  FakeBoard* board = nullptr;
};

}  // namespace quarx::testing
