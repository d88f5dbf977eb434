// Plays a command file into an in-process debugger the way a user's Play
// does: through the main loop, which stops at the first line that fails and
// shows the Error box with a bell.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../support/test_debugger.h"
#include "tui/startup.h"

namespace quarx::testing {

inline void PlayCommandFile(TestDebugger& t, const std::string& path) {
  ASSERT_EQ(t.Run(("Play " + path).c_str()), err::kOk) << path;
  t.console().SetFallback("\rQuit\r", 1);
  MainLoop(t.d());
  EXPECT_EQ(t.console().BellCount(), 0) << path << ": a line failed";
}

}  // namespace quarx::testing
