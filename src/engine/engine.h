// The engine: everything that knows the target and the program in it,
// without a screen.  It owns the link, the register image, the breakpoint
// table, run control, the symbols, the source files and their line table,
// the disassembler, the watches, the execution trace and the capture file.
// Each part is a class holding its own tables and reaching the others
// through the engine.  A front end gives it an observer, a text sink and a
// cancellation, and reads its results as values.
#pragma once

#include <memory>

#include "base/cancellation.h"
#include "base/status.h"
#include "base/text_sink.h"
#include "engine/engine_observer.h"

namespace quarx {

class Allocator;
class Breakpoints;
class Capture;
class Disassembler;
class Link;
class Registers;
class RunControl;
class SourceFiles;
class Symbols;
class Trace;
class Watches;

class Engine {
 public:
  Engine();
  virtual ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Allocator& alloc() { return *alloc_; }
  Link& link() { return *link_; }
  Registers& regs() { return *regs_; }
  Symbols& symbols() { return *symbols_; }
  Disassembler& dis() { return *dis_; }
  SourceFiles& sources() { return *sources_; }
  Breakpoints& breakpoints() { return *breakpoints_; }
  RunControl& run() { return *run_; }
  Watches& watches() { return *watches_; }
  Trace& trace() { return *trace_; }
  Capture& capture() { return *capture_; }

  // The front end's parts; until one is given, nothing is reported, text
  // goes nowhere and only Ctrl-C cancels.
  void Observe(EngineObserver* observer) { observer_ = observer ? observer : &quiet_; }
  void WriteTo(TextSink* sink) { out_ = sink ? sink : &discard_; }
  void CancelWith(Cancellation* cancel) { cancel_ = cancel ? cancel : &flags_; }
  EngineObserver& observer() { return *observer_; }
  TextSink& out() { return *out_; }
  // True when the work under way must stop (asked between blocks).
  bool Cancelled() { return cancel_->StopRequested(); }

  // A command begins: what the last one left behind is forgotten.
  void BeginCommand();
  // What failed during the command where no caller could return it: an
  // exchange given up with Ctrl-C, or a decode that failed under a display.
  // The command then fails with it although its own status is 0.
  Status LeftOver() const;

 private:
  // First, so every table allocated through it is gone before it reports.
  std::unique_ptr<Allocator> alloc_;
  // Before the parts, which may still report while they are destroyed (a
  // trace that closes): these outlive them.
  EngineObserver quiet_;
  NullSink discard_;
  Cancellation flags_;
  EngineObserver* observer_ = &quiet_;
  TextSink* out_ = &discard_;
  Cancellation* cancel_ = &flags_;
  std::unique_ptr<Link> link_;
  std::unique_ptr<Registers> regs_;
  std::unique_ptr<Capture> capture_;
  std::unique_ptr<Symbols> symbols_;
  std::unique_ptr<Disassembler> dis_;
  std::unique_ptr<SourceFiles> sources_;
  std::unique_ptr<Breakpoints> breakpoints_;
  std::unique_ptr<RunControl> run_;
  std::unique_ptr<Watches> watches_;
  std::unique_ptr<Trace> trace_;
};

}  // namespace quarx
