// A front end that draws nothing and remembers everything: what the engine
// and the link reported, the text the engine wrote, and what the commands
// asked of it.  The engine's and the link's tests run on it, with no
// screen and no terminal library.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/text_sink.h"
#include "commands/front_end.h"
#include "engine/engine_observer.h"
#include "target/link_observer.h"

namespace quarx::testing {

class RecordingFrontEnd : public FrontEnd,
                          public EngineObserver,
                          public LinkObserver,
                          public TextSink {
 public:
  // FrontEnd: there is no screen, so every question of one fails.
  Status OpenDialog(Dialog, const char* keyword) override {
    asked.push_back(std::string("dialog ") + keyword);
    return err::kOperandMissing;
  }
  Status RunScreenCommand(ScreenCommand, const char* keyword, const char*) override {
    asked.push_back(std::string("screen ") + keyword);
    return err::kUnknownCommand;
  }
  Status ShowFileLine(unsigned) override { return err::kUnknownCommand; }
  Status AskEditValues(const char*, char*, int, EditMove*) override {
    return err::kOperandMissing;
  }
  bool StepsBySourceLine() override { return bySourceLine; }

  // EngineObserver.
  void RegistersChanged() override { ++registerChanges; }
  void Stopped(const StopEvent& stop) override { stops.push_back(stop); }
  void BreakpointChanged(TargetAddress address) override { breakpointChanges.push_back(address); }
  void WatchesRead(const std::vector<WatchValue>& watches) override { watchReads.push_back(watches); }

  // LinkObserver.
  void Retry(int left, const Status& why) override {
    retries.push_back(std::to_string(left) + " " + ErrorMessage(why));
  }
  void ConsoleByte(std::uint8_t byte) override { console.push_back(static_cast<char>(byte)); }
  void RunStateChanged(RunState state) override { runStates.push_back(state); }
  void Note(std::string_view note) override { notes.emplace_back(note); }

  // TextSink: the text as it came.
  void Write(std::string_view piece) override { text.append(piece); }
  int Column() const override {
    const std::size_t line = text.find_last_of("\r\n");
    return static_cast<int>(line == std::string::npos ? text.size() : text.size() - line - 1);
  }
  void GotoColumn(int column) override {
    while (Column() < column) text.push_back(' ');
  }
  int Width() const override { return 80; }

  bool bySourceLine = false;
  std::vector<std::string> asked;
  int registerChanges = 0;
  std::vector<StopEvent> stops;
  std::vector<TargetAddress> breakpointChanges;
  std::vector<std::vector<WatchValue>> watchReads;
  std::vector<std::string> retries;
  std::string console;
  std::vector<RunState> runStates;
  std::vector<std::string> notes;
  std::string text;
};

}  // namespace quarx::testing
