// What the harnesses that drive whole commands share: a debugger on a
// memory console with its screen laid out and the link open on the
// simulation target, working in the scratch directory.
#pragma once

#include <memory>

#include "tui/debugger.h"
#include "commands/dispatcher.h"
#include "tui/layout.h"
#include "fuzz_scratch.h"
#include "target/link.h"
#include "tui/memory_console.h"
#include "tui/window_system.h"

namespace quarx::fuzz {

class FuzzDebugger {
 public:
  FuzzDebugger() {
    ScratchDirectory();
    auto console = std::make_unique<MemoryConsole>(25, 80);
    console_ = console.get();
    // Whatever waits for a key gets Esc: dialogs and prompts are left.
    console_->SetFallback("\x1b", 1 << 30);
    d_ = std::make_unique<Debugger>(std::move(console));
    LayoutScreen(*d_);
    d_->link().LinkOpen(0, 0);
    ExecuteCommand(*d_, "Version");
  }

  Debugger& d() { return *d_; }
  MemoryConsole& console() { return *console_; }

 private:
  MemoryConsole* console_;
  std::unique_ptr<Debugger> d_;
};

}  // namespace quarx::fuzz
