// What the harnesses that drive whole commands share: a debugger on a
// memory console with its screen laid out and the link open on the
// simulation target, working in the scratch directory.
#pragma once

#include <memory>

#include "core/debugger.h"
#include "core/dispatcher.h"
#include "core/layout.h"
#include "fuzz_scratch.h"
#include "link/link.h"
#include "ui/memory_console.h"
#include "ui/window_system.h"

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
