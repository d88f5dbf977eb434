/*
 * Builds the debugger from its parts and joins them up. The five parts in the initializer list do
 * not receive the debugger; most of those made in the body are handed *this, so a part that
 * reaches back through it while being built can count only on those made before it.
 */
#include "core/debugger.h"

#include "core/allocator.h"
#include "core/command_files.h"
#include "core/menus.h"
#include "expr/symbol_table.h"
#include "link/link.h"
#include "memory/capture.h"
#include "memory/memory_commands.h"
#include "memory/watches.h"
#include "run/breakpoints.h"
#include "run/run_control.h"
#include "run/trace.h"
#include "source/source_files.h"
#include "source/viewer.h"
#include "source/viewer_rows.h"
#include "ui/console.h"
#include "ui/window_system.h"
#include "z80/disassembler.h"
#include "z80/registers.h"

namespace quarx {

Debugger::Debugger(std::unique_ptr<Console> console)
    : alloc_(std::make_unique<Allocator>()),
      ui_(std::make_unique<WindowSystem>(std::move(console))),
      files_(std::make_unique<CommandFiles>()),
      capture_(std::make_unique<Capture>()),
      memory_(std::make_unique<MemoryCommands>()) {
  // All eight windows are tied to the window system before any part is handed *this.
  for (TextWindow* w : {&MenuBarWindow, &RegisterWindow, &StatusWindow, &ViewerWindow,
                        &ViewerStatusWindow, &DataWindow, &CommandWindow, &ScrollBarWindow})
    w->system = ui_.get();
  link_ = std::make_unique<Link>(*this);
  regs_ = std::make_unique<Registers>(*this);
  symbols_ = std::make_unique<Symbols>(*this);
  menus_ = std::make_unique<Menus>(*this);
  dis_ = std::make_unique<Disassembler>(*this);
  rows_ = std::make_unique<ViewerRows>();
  sources_ = std::make_unique<SourceFiles>(*this);
  viewer_ = std::make_unique<Viewer>(*this);
  breakpoints_ = std::make_unique<Breakpoints>(*this);
  // Captures nothing: the table is found through the argument at each call. Index 0 is a hit too,
  // hence >= 0.
  dis_->HasBreakpoint = [](Debugger& d, TargetAddress address) {
    return d.breakpoints().FindBreakpoint(address) >= 0;
  };
  run_ = std::make_unique<RunControl>(*this);
  watches_ = std::make_unique<Watches>(*this);
  trace_ = std::make_unique<Trace>(*this);
}

// Deleting the parts through unique_ptr needs their complete types, which the headers above
// supply.
Debugger::~Debugger() = default;

}  // namespace quarx
