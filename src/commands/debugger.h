// The Debugger owns the state of every subsystem for one run.  Each
// subsystem is a class holding its own tables and variables and reaching
// the others through the Debugger; tests build a fresh Debugger on a memory
// console and the simulation target.
#pragma once

#include <memory>
#include <string>

#include "commands/settings.h"
#include "base/status.h"
#include "tui/textwind.h"

namespace quarx {

class Allocator;
class Breakpoints;
class Capture;
class CommandFiles;
class Console;
class Disassembler;
class Link;
class MemoryCommands;
class Menus;
class Registers;
class SourceFiles;
class RunControl;
class Symbols;
class Trace;
class Viewer;
class Watches;
class WindowSystem;
struct ViewerRows;

class Debugger {
 public:
  explicit Debugger(std::unique_ptr<Console> console);
  ~Debugger();
  Debugger(const Debugger&) = delete;
  Debugger& operator=(const Debugger&) = delete;

  Settings settings;

  // The one command-line buffer: the prompt, command files, menus and
  // dialogs leave the next line here.  A typed line holds kCommandLength
  // characters; a line of a command file or QUARX.CFG is taken whole up to
  // kCommandFileLineLength, for the commands whose arguments may be long.
  static constexpr int kCommandLength = 80;
  static constexpr int kCommandFileLineLength = 255;
  char CommandBuffer[kCommandFileLineLength + 1] = {};

  // The prompt's history ring.
  static constexpr int kPromptHistory = 20;
  char PromptHistory[kPromptHistory][kCommandLength + 1] = {};
  int PromptHistoryIndex = 0;

  // Message composed by a handler that returns err::kErrorText.
  std::string ErrorText;

  // Error left by a transfer that Ctrl-C aborted; taken by the main loop.
  Status PendingError = 0;

  std::string HelpFilePath;
  std::string ProgramDirectory;  // directory of the running executable

  // The eight main-screen windows.
  TextWindow MenuBarWindow, RegisterWindow, StatusWindow, ViewerWindow, ViewerStatusWindow,
      DataWindow, CommandWindow, ScrollBarWindow;

  Allocator& alloc() { return *alloc_; }
  WindowSystem& ui() { return *ui_; }
  Menus& menus() { return *menus_; }
  Link& link() { return *link_; }
  Registers& regs() { return *regs_; }
  CommandFiles& files() { return *files_; }
  Capture& capture() { return *capture_; }
  MemoryCommands& memory() { return *memory_; }
  Symbols& symbols() { return *symbols_; }
  Disassembler& dis() { return *dis_; }
  ViewerRows& rows() { return *rows_; }
  SourceFiles& sources() { return *sources_; }
  Viewer& viewer() { return *viewer_; }
  Breakpoints& breakpoints() { return *breakpoints_; }
  RunControl& run() { return *run_; }
  Watches& watches() { return *watches_; }
  Trace& trace() { return *trace_; }

 private:
  // First, so every table allocated through it is gone before it reports.
  std::unique_ptr<Allocator> alloc_;
  std::unique_ptr<WindowSystem> ui_;
  std::unique_ptr<Menus> menus_;
  std::unique_ptr<Link> link_;
  std::unique_ptr<Registers> regs_;
  std::unique_ptr<CommandFiles> files_;
  std::unique_ptr<Capture> capture_;
  std::unique_ptr<MemoryCommands> memory_;
  std::unique_ptr<Symbols> symbols_;
  std::unique_ptr<Disassembler> dis_;
  std::unique_ptr<ViewerRows> rows_;
  std::unique_ptr<SourceFiles> sources_;
  std::unique_ptr<Viewer> viewer_;
  std::unique_ptr<Breakpoints> breakpoints_;
  std::unique_ptr<RunControl> run_;
  std::unique_ptr<Watches> watches_;
  std::unique_ptr<Trace> trace_;
};

}  // namespace quarx
