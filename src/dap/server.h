// The debug adapter: reads requests from the client, answers each, and
// sends events, until the client disconnects or closes the channel.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/status.h"
#include "dap/breakpoint_book.h"
#include "dap/byte_stream.h"
#include "dap/dispatcher.h"
#include "dap/framing.h"
#include "dap/launch_config.h"
#include "dap/messages.h"
#include "dap/request_queue.h"

namespace quarx::dap {

class TargetSession;

class Server {
 public:
  // programDirectory is where qxemu is looked for first.
  Server(ByteSource& in, ByteSink& out, std::string programDirectory = {});
  ~Server();

  // Serves until the session ends; the program's exit status.
  int Run();

 private:
  using Handler = void (Server::*)(const Request&);
  static std::span<const Route<Handler>> Routes();
  static bool TakenWhileRunning(std::string_view command);

  void Take(const Frame& frame);
  void Output(const char* category, const std::string& text);

  // Session (server.cpp)
  void Initialize(const Request& request);
  void Launch(const Request& request);
  void Attach(const Request& request);
  void Start(const Request& request, LaunchConfig::Kind kind);
  void ConfigurationDone(const Request& request);
  void Threads(const Request& request);
  void Disconnect(const Request& request);
  void Terminate(const Request& request);
  void EndSession();

  // Breakpoints (server_breakpoints.cpp)
  void SetBreakpoints(const Request& request);
  void SetFunctionBreakpoints(const Request& request);
  void SetInstructionBreakpoints(const Request& request);
  void SetExceptionBreakpoints(const Request& request);
  void ApplyBreakpoints();
  // Tells the client of the table's changes made other than by its
  // requests (the Debug Console's B, the launch's command files).
  void FollowBreakpointTable();

  // Running (server_run.cpp)
  // kCommand: a command line of the Debug Console that ran the target.
  enum class Motion { kContinue, kNext, kStepIn, kStepOut, kCommand };
  void Continue(const Request& request);
  void Next(const Request& request);
  void StepIn(const Request& request);
  void StepOut(const Request& request);
  void Pause(const Request& request);
  bool RunsOn(const Request& request);
  void Move(const Request& request, Motion motion);
  // After a run or step: the requests that waited for its end, then the
  // stop.  False when the session ended meanwhile.
  bool AfterRun(Motion motion, const Status& status);
  void ServeWhileRunning();
  void ReportStop(Motion motion, const Status& status);
  void SendStopped(const std::string& reason, const std::string& description,
                   const std::vector<int>& ids = {});

  // Inspection (server_inspect.cpp)
  void StackTrace(const Request& request);
  void Scopes(const Request& request);
  void Variables(const Request& request);
  void SetVariable(const Request& request);
  void Evaluate(const Request& request);
  void RunCommandLine(const Request& request, const std::string& line);
  void ReadMemory(const Request& request);
  void WriteMemory(const Request& request);
  void Disassemble(const Request& request);
  void LoadedSources(const Request& request);

  RequestQueue queue_;
  MessageWriter out_;
  std::string programDirectory_;
  Phase phase_ = Phase::kNew;
  LaunchConfig config_;
  std::unique_ptr<TargetSession> target_;
  std::unique_ptr<BreakpointBook> book_;
  bool configured_ = false;
  bool running_ = false;
  bool breakpointsChanged_ = false;  // while running: applied at the stop
  std::optional<Request> pausing_;    // a pause answered once the run ends
  std::optional<Request> ending_;     // a disconnect or terminate, likewise
  bool inputEnded_ = false;
  bool disconnected_ = false;
  bool clientTakesInvalidated_ = false;
};

// `quarx --dap`: the adapter on standard input and output.
int RunDapServer();

}  // namespace quarx::dap
