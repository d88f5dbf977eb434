// A Step whose new PC is on the page recolours two viewer rows and changes
// a register: what the terminal receives for it must stay well below what a
// full redraw costs.  Byte counts are deterministic, so this is a test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "terminal_figures.h"

namespace quarx::bench {
namespace {

TEST(TerminalBytes, StepOnThePageSendsLessThanAFifthOfAFullRedraw) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("quarx-terminal-bytes-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const TerminalBytes bytes = MeasureTerminalBytes(QUARX_BINARY, dir);
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(bytes.ok) << bytes.why;
  EXPECT_LT(bytes.step * 5, bytes.fullRedraw) << "step " << bytes.step << ", full " << bytes.fullRedraw;
  // A typed character is the character and its colour, not a line.
  EXPECT_LT(bytes.keystroke * 20, bytes.fullRedraw) << "keystroke " << bytes.keystroke;
  RecordProperty("full_redraw_bytes", static_cast<int>(bytes.fullRedraw));
  RecordProperty("step_bytes", static_cast<int>(bytes.step));
  RecordProperty("keystroke_bytes", static_cast<int>(bytes.keystroke));
}

}  // namespace
}  // namespace quarx::bench
