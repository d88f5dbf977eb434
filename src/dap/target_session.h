// The debugger behind the adapter: a command session over the engine on
// the launched board or the attached one, with the observers that turn
// what the engine and the link report into output for the client.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "commands/session.h"
#include "dap/board_process.h"
#include "dap/front_end.h"
#include "dap/launch_config.h"
#include "dap/output_sinks.h"
#include "engine/engine_observer.h"
#include "target/link_observer.h"

namespace quarx::dap {

class TargetSession : private LinkObserver, private EngineObserver {
 public:
  // out takes the output events' text; whileRunning is called while a run
  // or a step waits on the target, to take the requests that came.
  TargetSession(OutputFn out, int wakeDescriptor, std::function<void()> whileRunning);
  ~TargetSession() override;
  TargetSession(const TargetSession&) = delete;
  TargetSession& operator=(const TargetSession&) = delete;

  // Starts the board (launch) or opens the device (attach), connects,
  // plays the command files, loads the program and sets the PC.  Empty
  // when all went well; else the error for the client, naming the
  // attribute it concerns.
  std::string Start(const LaunchConfig& config, const std::string& programDirectory);

  Session& session() { return session_; }
  AdapterFrontEnd& front() { return front_; }
  const std::string& TargetName() const { return targetName_; }
  const std::string& Folder() const { return folder_; }
  BoardProcess& board() { return board_; }
  const std::vector<WatchValue>& Watches() const { return watches_; }
  // Grows at every stop of the target the engine reports.
  int Stops() const { return stops_; }
  // Whether the engine reported a change of the breakpoint table since the
  // last call.
  bool TakeBreakpointChanges() { return std::exchange(breakpointsChanged_, false); }

  // Runs one command line as the prompt would (its messages go out as
  // console output); its status.
  Status RunLine(const std::string& line);

  // Sends what is waiting of the program's output and the messages.
  void Flush();

  // The exit actions: the target's bytes back, files closed, the link
  // closed and the board ended.  Idempotent.
  void End();

 private:
  // LinkObserver
  void ConsoleByte(std::uint8_t byte) override { console_.Byte(byte); }
  int TypedKey() override;
  int WakeDescriptor() override { return wake_; }
  void Waiting() override;
  void Note(std::string_view text) override;
  // EngineObserver
  void WatchesRead(const std::vector<WatchValue>& values) override { watches_ = values; }
  void Stopped(const StopEvent&) override { ++stops_; }
  void BreakpointChanged(TargetAddress) override { breakpointsChanged_ = true; }

  std::string Connect(const LaunchConfig& config, const std::string& programDirectory);
  std::string PlayCommandFiles(const LaunchConfig& config);
  std::string LoadProgram(const LaunchConfig& config);

  AdapterFrontEnd front_;
  Session session_;
  MessageSink messages_;
  ConsoleStream console_;
  int wake_;
  std::function<void()> whileRunning_;
  BoardProcess board_;
  std::string targetName_;
  std::string folder_;
  std::vector<WatchValue> watches_;
  int stops_ = 0;
  bool breakpointsChanged_ = false;
  bool hooksInstalled_ = false;
  bool ended_ = false;
};

}  // namespace quarx::dap
