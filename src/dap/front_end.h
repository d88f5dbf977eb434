// The commands' questions to a front end, answered for the debug adapter:
// it has no dialogs and no screen, and steps as each request asks.
#pragma once

#include "commands/front_end.h"

namespace quarx::dap {

class AdapterFrontEnd : public FrontEnd {
 public:
  Status OpenDialog(Dialog dialog, const char* keyword) override;
  Status RunScreenCommand(ScreenCommand command, const char* keyword, const char* args) override;
  Status ShowFileLine(unsigned number) override;
  Status AskEditValues(const char* prompt, char* line, int size, EditMove* move) override;
  bool StepsBySourceLine() override { return bySourceLine; }

  // Set for each step request (Next in the Debug Console steps by line).
  bool bySourceLine = true;
};

}  // namespace quarx::dap
