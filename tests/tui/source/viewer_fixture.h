// A debugger on a memory console with the simulation target, and a
// directory of small files for it to view.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tui/debugger.h"
#include "commands/dispatcher.h"
#include "tui/layout.h"
#include "target/link.h"
#include "engine/source_files.h"
#include "tui/viewer.h"
#include "tui/viewer_rows.h"
#include "tui/memory_console.h"
#include "tui/window_system.h"
#include "engine/registers.h"

namespace quarx::testing {

// Builds a debugger on an in-memory screen of 25 rows by 80 columns and makes a fresh directory
// the current one for each test. A test writes files there, runs command lines through the
// dispatcher, and reads the outcome back from the screen cells, cut to a window and stripped of
// trailing blanks. Commands act on the same debugger that the row helpers read, so a test can
// check both its state and what it shows.
class ViewerTest : public ::testing::Test {
 protected:
  ViewerTest() {
    auto c = std::make_unique<MemoryConsole>(25, 80);
    // The debugger takes ownership of the console, so this plain pointer is valid only while the
    // debugger lives.
    console = c.get();
    console->SetFallback("", 0);
    debugger = std::make_unique<Debugger>(std::move(c));
    LayoutScreen(*debugger);
    d().link().LinkOpen(0, 0);
    // The process id and the test name keep tests that run at the same time out of each other's
    // files.
    dir = std::filesystem::temp_directory_path() /
          ("quarx-source-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The name of a parameterised test holds a slash, so there can be more than one level to
    // create.
    std::filesystem::create_directories(dir);
    // Files are named relative to the test's directory, as a converter's
    // command file names them, and stay short on the status line.
    home = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  // The debugger goes first, while its directory still exists. The current directory is then moved
  // back before the test's own is deleted. A derived test may already have reset the debugger,
  // which does no harm.
  ~ViewerTest() override {
    debugger.reset();
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir);
  }

  Debugger& d() { return *debugger; }
  Viewer& viewer() { return d().viewer(); }
  Status Run(const std::string& line) { return ExecuteCommand(d(), line.c_str()); }

  // Binary mode keeps CR and LF as given. The temporary stream closes at the end of its statement,
  // so the content is written before the name is returned. The bare name works in commands because
  // the directory is current.
  std::string Write(const std::string& name, const std::string& content) {
    std::ofstream(dir / name, std::ios::binary) << content;
    return name;
  }

  // A failed assertion here ends only this helper, and the calling test goes on. The address is on
  // page 0.
  void Poke(std::uint16_t address, std::vector<std::uint8_t> bytes) {
    ASSERT_EQ(d().link().WriteTargetMemory(bytes.data(), static_cast<unsigned>(bytes.size()),
                                           TargetAddress{0, address}),
              err::kOk);
  }
  void SetPC(std::uint16_t offset) { d().regs().CurrentPC = {0, offset}; }

  // Rows count from the window's top. For a blank row find_last_not_of gives npos, and adding 1
  // wraps it to 0, so the whole text is erased.
  std::string Row(const TextWindow& w, int r) {
    std::string text = d().ui().RowText(w.top + r).substr(w.left, w.width);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  std::string ViewRow(int r) { return Row(d().ViewerWindow, r); }
  std::string DataRow(int r) { return Row(d().DataWindow, r); }
  // Every row of the data window, one line each.
  std::string DataText() {
    std::string text;
    // Blank rows still add their line end, so a test can search for text that spans several rows.
    for (int r = 0; r < d().DataWindow.height; ++r) text += DataRow(r) + "\n";
    return text;
  }
  std::string StatusLine() { return Row(d().ViewerStatusWindow, 0); }
  Cell At(const TextWindow& w, int r, int column) {
    return d().ui().ScreenGetCell(w.top + r, w.left + column);
  }
  std::uint8_t ViewAttr(int r, int column) { return At(d().ViewerWindow, r, column).attr; }
  // Takes a row of the whole screen, not of a window; 79 is the last of the 80 columns.
  char ScrollCell(int screenRow) {
    return static_cast<char>(d().ui().ScreenGetCell(screenRow, 79).ch);
  }

  MemoryConsole* console = nullptr;
  std::unique_ptr<Debugger> debugger;
  std::filesystem::path dir;
  std::filesystem::path home;
};

}  // namespace quarx::testing
