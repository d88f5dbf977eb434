// The engine layer's fixture: a session of the command language with no
// screen, its front end a RecordingFrontEnd, linked to a qxemu board
// through the real serial driver on a pty.  Tests that use it link the
// commands library and no terminal library.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../target/link/qxemu_board.h"
#include "commands/dispatcher.h"
#include "commands/session.h"
#include "engine/registers.h"
#include "recording_front_end.h"
#include "target/link.h"
#include "target/register_table.h"

namespace quarx::testing {

class SessionOnBoard : public ::testing::Test {
 protected:
  // Starts the board with the options and connects as Version does.
  void Connect(std::vector<std::string> options = {}) {
    board_ = std::make_unique<test::QxemuBoard>(std::move(options));
    ASSERT_TRUE(board_->Ready());
    setenv("QUARX_COM1", board_->link().c_str(), 1);
    session_.Observe(&front_);
    session_.WriteTo(&front_);
    session_.link().Observe(&front_);
    ASSERT_EQ(session_.link().LinkOpen(1, 57600), kLinkPlainUart);
    ASSERT_EQ(Run("Version"), err::kOk);
  }
  void TearDown() override {
    session_.link().LinkClose();
    unsetenv("QUARX_COM1");
  }

  Status Run(const char* line) { return ExecuteCommand(session_, line); }
  // Writes code into the board and puts the PC at its start.
  void LoadAt(std::uint16_t origin, const std::vector<std::uint8_t>& code) {
    ASSERT_EQ(session_.link().WriteTargetMemory(code.data(), static_cast<unsigned>(code.size()),
                                                {0, origin}),
              err::kOk);
    ASSERT_EQ(session_.regs().SetPC({0, origin}), err::kOk);
  }
  std::uint16_t Register(const char* name) {
    const int index = LookupRegisterName(name, static_cast<int>(std::strlen(name)));
    EXPECT_GE(index, 0) << name;
    return session_.regs().RegisterValue(index);
  }

  RecordingFrontEnd front_;
  Session session_{front_};
  std::unique_ptr<test::QxemuBoard> board_;
};

}  // namespace quarx::testing
