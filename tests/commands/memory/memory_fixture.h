// A debugger on a memory console with its screen laid out and the link
// open on a target, for in-process tests of the memory commands.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../../support/debugger_test.h"
#include "commands/memory_commands.h"
#include "tui/window_system.h"

namespace quarx::testing {

class MemoryTest : public DebuggerTest<MemoryConsole> {
 protected:
  MemoryTest() : DebuggerTest("memory") {}

  // A qxemu board on COM1, with the link settings taken from its status.
  void OpenBoard(std::vector<std::string> options) {
#ifdef QXEMU_BINARY
    ConnectBoard(std::move(options));
#else
    (void)options;
    GTEST_SKIP() << "qxemu is not part of this build";
#endif
  }

  void Write(std::uint16_t offset, const std::vector<std::uint8_t>& bytes) {
    ASSERT_EQ(d().link().WriteTargetMemory(bytes.data(), bytes.size(), {0, offset}), err::kOk);
  }

  // The data window's last n lines that hold text, trailing blanks removed.
  std::vector<std::string> DataLines(int n) {
    const TextWindow& w = d().DataWindow;
    std::vector<std::string> lines;
    for (int r = w.height - 1; r >= 0 && static_cast<int>(lines.size()) < n; --r) {
      std::string text = d().ui().RowText(w.top + r).substr(w.left, w.width);
      text.erase(text.find_last_not_of(' ') + 1);
      if (!text.empty()) lines.insert(lines.begin(), text);
    }
    return lines;
  }

  static std::string ReadFile(const std::string& path) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      char buffer[4096];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
      std::fclose(f);
    }
    return text;
  }
  static void WriteFile(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
};

}  // namespace quarx::testing
