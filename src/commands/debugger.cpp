/*
 * Builds the subsystems of one debugger run and ties them together. The window system comes before
 * the windows are pointed at it, and most subsystems then receive a reference to the Debugger that
 * is still being built. Until the constructor ends, an accessor for a subsystem not yet created
 * would dereference a null pointer, so the order of creation matters.
 */
#include "commands/debugger.h"

#include "base/allocator.h"
#include "commands/command_files.h"
#include "tui/menus.h"
#include "engine/symbol_table.h"
#include "target/link.h"
#include "engine/capture.h"
#include "commands/memory_commands.h"
#include "engine/watches.h"
#include "engine/breakpoints.h"
#include "engine/run_control.h"
#include "engine/trace.h"
#include "engine/source_files.h"
#include "tui/viewer.h"
#include "tui/viewer_rows.h"
#include "tui/console.h"
#include "tui/window_system.h"
#include "engine/disassembler.h"
#include "engine/registers.h"

namespace quarx {

Debugger::Debugger(std::unique_ptr<Console> console)
    : alloc_(std::make_unique<Allocator>()),
      ui_(std::make_unique<WindowSystem>(std::move(console))),
      files_(std::make_unique<CommandFiles>()),
      capture_(std::make_unique<Capture>()),
      memory_(std::make_unique<MemoryCommands>()) {
  // The windows only borrow this pointer; ui_ keeps ownership.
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
  // The disassembler asks about breakpoints through this callback. It captures nothing and gets
  // the Debugger as an argument; index 0 is a valid find, hence >= 0.
  dis_->HasBreakpoint = [](Debugger& d, TargetAddress address) {
    return d.breakpoints().FindBreakpoint(address) >= 0;
  };
  run_ = std::make_unique<RunControl>(*this);
  watches_ = std::make_unique<Watches>(*this);
  trace_ = std::make_unique<Trace>(*this);
}

// Defaulted here because the header only forward-declares the subsystems, and unique_ptr needs
// complete types to delete them. Members go in reverse order of declaration, not of creation.
Debugger::~Debugger() = default;

}  // namespace quarx
