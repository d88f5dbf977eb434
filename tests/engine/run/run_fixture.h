// A debugger on a memory console with its screen laid out, linked either to
// the simulation target or to a real qxemu board on a pty that runs the
// test program assembled at build time.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../support/boards.h"
#include "tui/watch_pane.h"
#include "../../support/debugger_test.h"
#include "engine/watches.h"
#include "tui/window_system.h"
#include "engine/registers.h"

namespace quarx::testing {

// A memory console that notes what one screen row showed each time the
// program read a key, so a test can follow a key-driven loop; and, when
// asked, every different screen it waited on, for boxes that close again.
class RowWatchConsole : public MemoryConsole {
 public:
  using MemoryConsole::MemoryConsole;
  int ReadKey() override {
    if (watchRow >= 0 && !ScriptEmpty()) {
      std::string text = RowText(watchRow);
      text.erase(text.find_last_not_of(' ') + 1);
      if (seen.empty() || seen.back() != text) seen.push_back(text);
    }
    if (keepScreens) {
      std::vector<std::string> screen;
      for (int r = 0; r < Rows(); ++r) screen.push_back(RowText(r));
      if (screens.empty() || screens.back() != screen) screens.push_back(screen);
    }
    return MemoryConsole::ReadKey();
  }
  // The first kept screen with a row that holds text, or nullptr.
  const std::vector<std::string>* FindScreen(const std::string& text) const {
    for (const auto& screen : screens)
      for (const std::string& row : screen)
        if (row.find(text) != std::string::npos) return &screen;
    return nullptr;
  }
  int watchRow = -1;
  std::vector<std::string> seen;
  bool keepScreens = false;
  std::vector<std::vector<std::string>> screens;
};

class RunTest : public DebuggerTest<RowWatchConsole> {
 protected:
  // A terminal of this many rows; the screen takes as many as fit.
  explicit RunTest(int rows = 25, std::string program = RUN_PROGRAM)
      : DebuggerTest("run", rows), program_(std::move(program)) {
    LoadLabels();
  }
  // Before the base removes the test directory, which may be the current one.
  ~RunTest() override {
    if (!home.empty()) std::filesystem::current_path(home);
  }

  // A qxemu board on COM1 running the test program from "main", with the
  // link settings and registers taken from it.
  void OpenBoard(std::vector<std::string> options = {}) {
#ifndef QXEMU_BINARY
    (void)options;
    GTEST_SKIP() << "qxemu is not part of this build";
#else
    options.insert(options.end(), {"--bin", program_ + ".bin@0", "--pc",
                                   std::to_string(At("main")), "--sp", "0xFF00"});
    ConnectBoard(std::move(options));
    if (HasFatalFailure()) return;
    ASSERT_EQ(d().link().ReadRegisters(d().regs().block), err::kOk);
    d().regs().Changed();
#endif
  }

  // The same on a board of the table; builtInOptions go only to qxemu's
  // built-in monitor.  Under the firmware the program (assembled for F000h)
  // is loaded as the board takes it, its RST 10h goes through the
  // monitor's table to the program's routine, and SP and PC are set as
  // qxemu's options set them for the built-in monitor.
  void OpenBoard(const Board& target, std::vector<std::string> builtInOptions = {}) {
    if (target.BuiltIn()) {
      std::vector<std::string> options = target.options;
      options.insert(options.end(), builtInOptions.begin(), builtInOptions.end());
      OpenBoard(std::move(options));
      return;
    }
#ifdef QXEMU_BINARY
    std::vector<std::string> options = target.options;
    const std::string image = program_ + ".bin";
    if (target.takes_files) options.insert(options.end(), {"--bin", image + "@" + std::to_string(At("start"))});
    ConnectBoard(std::move(options));
    if (HasFatalFailure()) return;
    if (!target.takes_files) {
      const std::string bytes = ReadFile(image);
      ASSERT_EQ(d().link().WriteTargetMemory(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             static_cast<int>(bytes.size()), {0, At("start")}),
                err::kOk);
    }
    if (labels.count("rst10")) {
      const std::uint8_t jump[3] = {0xC3, static_cast<std::uint8_t>(At("rst10")),
                                    static_cast<std::uint8_t>(At("rst10") >> 8)};
      ASSERT_EQ(d().link().WriteTargetMemory(jump, 3, {0, Board::kRstTable + 3}), err::kOk);
    }
    ASSERT_EQ(Run("R SP FF00"), err::kOk);
    SetPC("main");
#endif
  }

  // Sets the PC (the board's too) as Go with an address would.
  void SetPC(const std::string& label) {
    ASSERT_EQ(d().regs().SetPC({0, At(label)}), err::kOk);
  }

  // The program's labels, as the assembler listed them.
  void LoadLabels() {
    std::ifstream in(program_ + ".lbl");
    std::string name, equ, value;
    while (in >> name >> equ >> value) {
      name.pop_back();  // the colon
      labels[name] = static_cast<std::uint16_t>(std::stoul(value.substr(1), nullptr, 16));
    }
  }
  std::uint16_t At(const std::string& label) {
    EXPECT_TRUE(labels.count(label)) << label;
    return labels[label];
  }
  std::string Hex(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
  }

  // Runs each line of a command file's text, as playing it would.
  void RunLines(const std::string& text) {
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    ASSERT_EQ(Run(text.substr(at, end - at)), err::kOk);
  }
  // Makes the test directory the current one until the test ends, so that
  // file names typed at the prompt stay within its 79 characters.
  void WorkInDirectory() {
    home = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  std::uint16_t PC() { return d().regs().CurrentPC.offset; }

  // Row r of a window's interior, trailing blanks removed.
  std::string WindowRow(const TextWindow& w, int r) {
    std::string text = d().ui().RowText(w.top + r).substr(w.left, w.width);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  std::string StatusLine() { return WindowRow(d().StatusWindow, 0); }
  std::string DataRow(int r) { return WindowRow(d().DataWindow, r); }
  // Row r of the rows the data-window watches take above the data window.
  std::string WatchRow(int r) { return WindowRow(d().watchPane().window(), r); }
  // Row r of the register window from the column after the register values,
  // where register-window watches go.
  std::string RegisterTail(int r) {
    return d().ui().RowText(d().RegisterWindow.top + r).substr(d().RegisterTextEnd);
  }
  // The data window's last line that holds text.
  std::string LastDataLine() {
    const TextWindow& w = d().DataWindow;
    for (int r = w.height - 1; r >= 0; --r)
      if (std::string line = WindowRow(w, r); !line.empty()) return line;
    return "";
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path home;
  std::string program_;  // the program's files without their extension
  std::map<std::string, std::uint16_t> labels;
};

// The run tests on each board of the table, with the program assembled for
// where the board keeps it.
class BoardRunTest : public RunTest, public ::testing::WithParamInterface<Board> {
 protected:
  explicit BoardRunTest(int rows = 25)
      : RunTest(rows, GetParam().firmware ? RUN_PROGRAM "-f000" : RUN_PROGRAM) {}
  void OpenBoard(std::vector<std::string> builtInOptions = {}) {
    RunTest::OpenBoard(GetParam(), std::move(builtInOptions));
  }
  // Code a test writes for itself goes 40h into the program's first page,
  // which holds nothing else there.
  std::uint16_t Scratch() const { return static_cast<std::uint16_t>(GetParam().ProgramOrigin() + 0x40); }
};

}  // namespace quarx::testing
