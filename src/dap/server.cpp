/*
 * Runs the adapter's main loop and the requests that begin and end a session. Run takes frames
 * from the queue; Take parses each one, finds its route for the current phase and calls the
 * handler, which answers through out_. Start creates the target and the breakpoint book and moves
 * the phase to connected; EndSession removes both. While running_ is set, the target is in use by
 * a run, so handlers that would end the session note the request in ending_ and raise BreakFlag
 * instead.
 */
#include "dap/server.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

#include "base/cancellation.h"
#include "dap/capabilities.h"
#include "dap/target_session.h"

namespace quarx::dap {

Server::Server(ByteSource& in, ByteSink& out, std::string programDirectory)
    : queue_(in), out_(out), programDirectory_(std::move(programDirectory)) {}

Server::~Server() { EndSession(); }

// Each row ties a command to the phase it needs and its handler. The table is static, so the span
// returned stays valid; a new command needs a row here, and one in TakenWhileRunning if it can do
// without a stopped target.
std::span<const Route<Server::Handler>> Server::Routes() {
  static constexpr Route<Handler> kRoutes[] = {
      {"initialize", Needs::kNew, &Server::Initialize},
      {"launch", Needs::kStarting, &Server::Launch},
      {"attach", Needs::kStarting, &Server::Attach},
      {"configurationDone", Needs::kConnected, &Server::ConfigurationDone},
      {"threads", Needs::kConnected, &Server::Threads},
      {"setBreakpoints", Needs::kConnected, &Server::SetBreakpoints},
      {"setFunctionBreakpoints", Needs::kConnected, &Server::SetFunctionBreakpoints},
      {"setInstructionBreakpoints", Needs::kConnected, &Server::SetInstructionBreakpoints},
      {"setExceptionBreakpoints", Needs::kConnected, &Server::SetExceptionBreakpoints},
      {"continue", Needs::kConnected, &Server::Continue},
      {"next", Needs::kConnected, &Server::Next},
      {"stepIn", Needs::kConnected, &Server::StepIn},
      {"stepOut", Needs::kConnected, &Server::StepOut},
      {"pause", Needs::kConnected, &Server::Pause},
      {"stackTrace", Needs::kConnected, &Server::StackTrace},
      {"scopes", Needs::kConnected, &Server::Scopes},
      {"variables", Needs::kConnected, &Server::Variables},
      {"setVariable", Needs::kConnected, &Server::SetVariable},
      {"evaluate", Needs::kConnected, &Server::Evaluate},
      {"readMemory", Needs::kConnected, &Server::ReadMemory},
      {"writeMemory", Needs::kConnected, &Server::WriteMemory},
      {"disassemble", Needs::kConnected, &Server::Disassemble},
      {"loadedSources", Needs::kConnected, &Server::LoadedSources},
      {"disconnect", Needs::kAnyTime, &Server::Disconnect},
      {"terminate", Needs::kAnyTime, &Server::Terminate},
  };
  return kRoutes;
}

// What can be answered without the target while it runs; the rest waits
// for a stop.
bool Server::TakenWhileRunning(std::string_view command) {
  for (std::string_view c : {"threads", "setBreakpoints", "setFunctionBreakpoints",
                             "setInstructionBreakpoints", "setExceptionBreakpoints", "pause",
                             "disconnect", "terminate"})
    if (c == command) return true;
  return false;
}

int Server::Run() {
  for (;;) {
    const Frame frame = queue_.Next();
    if (frame.kind == Frame::Kind::kEndOfInput) break;
    Take(frame);
    // A fatal frame is taken first, so its problem still reaches the client as console output
    // before the loop ends.
    if (!frame.Recoverable() || disconnected_ || !out_.Connected()) break;
  }
  EndSession();
  return 0;
}

void Server::Output(const char* category, const std::string& text) {
  out_.Event("output", {{"category", category}, {"output", text}});
}

void Server::Take(const Frame& frame) {
  if (frame.kind != Frame::Kind::kMessage) {
    if (frame.kind != Frame::Kind::kEndOfInput) Output("console", "Bad message: " + frame.problem + "\n");
    return;
  }
  const ParsedRequest parsed = ParseRequest(frame.body);
  const Route<Handler>* route = Admit(Routes(), parsed, phase_, out_);
  // Without a route Take does nothing more and sends no answer of its own.
  if (!route) return;
  if (running_ && !TakenWhileRunning(route->command))
    return out_.Fail(parsed.request, parsed.request.command + ": the target is running; pause it first");
  // Each request begins afresh, as each command does at the prompt.
  if (target_ && !running_) target_->session().BeginCommand();
  try {
    (this->*route->handler)(parsed.request);
  } catch (const Json::exception& e) {
    // An argument of the wrong type (a line number given as text, say).
    out_.Fail(parsed.request, parsed.request.command + ": malformed arguments: " + e.what());
  }
  // Tested afresh because the handler may have created the target (launch) or removed it
  // (disconnect).
  if (target_) target_->Flush();
  FollowBreakpointTable();
}

void Server::Initialize(const Request& request) {
  clientTakesInvalidated_ = request.arguments.value("supportsInvalidatedEvent", false);
  out_.Respond(request, Capabilities());
  phase_ = Phase::kInitialized;
}

void Server::Launch(const Request& request) { Start(request, LaunchConfig::Kind::kLaunch); }
void Server::Attach(const Request& request) { Start(request, LaunchConfig::Kind::kAttach); }

// Launch and attach differ only in the kind passed on. The new target stays in a local until its
// Start succeeds, so a failed attempt leaves target_ empty and phase_ as it was. The output
// callback needs just out_, so messages sent during the start reach the client before target_ is
// set.
void Server::Start(const Request& request, LaunchConfig::Kind kind) {
  const LaunchConfigResult parsed = ParseLaunchConfig(kind, request.arguments);
  if (!parsed.Ok()) return out_.Fail(request, parsed.error);
  config_ = parsed.config;
  auto target = std::make_unique<TargetSession>(
      [this](const char* category, const std::string& text) { Output(category, text); },
      queue_.WakeDescriptor(), [this] { ServeWhileRunning(); });
  const std::string why = target->Start(config_, programDirectory_);
  if (!why.empty()) {
    target->End();
    return out_.Fail(request, why);
  }
  target_ = std::move(target);
  // The book works on the target's session, so it can be made only once target_ is in place.
  book_ = std::make_unique<BreakpointBook>(target_->session(), target_->Folder());
  phase_ = Phase::kConnected;
  out_.Respond(request);
  if (target_->board().Pid() > 0)
    out_.Event("process", {{"name", "qxemu"},
                           {"systemProcessId", target_->board().Pid()},
                           {"isLocalProcess", true},
                           {"startMethod", "launch"}});
  // Sent last, when the phase already admits breakpoint requests: this event tells the client to
  // send its configuration, which configurationDone closes.
  out_.Event("initialized");
}

void Server::ConfigurationDone(const Request& request) {
  out_.Respond(request);
  // A repeated configurationDone is answered but must not set the target running again.
  if (configured_) return;
  configured_ = true;
  if (config_.stopOnEntry)
    SendStopped("entry", "Stopped at the start");
  else
    Move(request, Motion::kContinue);
}

void Server::Threads(const Request& request) {
  out_.Respond(request, {{"threads", Json::array({{{"id", 1}, {"name", target_->TargetName()}}})}});
}

void Server::Disconnect(const Request& request) {
  if (running_) {
    // The run ends first; the answer follows once it has.
    ending_ = request;
    // The flag is raised instead of calling EndSession, which would destroy the target that the
    // run is still using.
    BreakFlag = 1;
    return;
  }
  // The target is ended before the answer goes out, so a client that has the response knows the
  // session is over. disconnected_ then makes Run leave its loop.
  EndSession();
  out_.Respond(request);
  phase_ = Phase::kEnded;
  disconnected_ = true;
}

// The client asks the program to end: the session ends and says so; the
// client disconnects after that.
void Server::Terminate(const Request& request) {
  if (running_) {
    ending_ = request;
    BreakFlag = 1;
    return;
  }
  // Read before phase_ is overwritten below: "terminated" is sent only when a connected session
  // was there to end.
  const bool connected = phase_ == Phase::kConnected;
  EndSession();
  out_.Respond(request);
  phase_ = Phase::kEnded;
  if (connected) out_.Event("terminated");
}

// Reached from several paths, among them the end of Run and then the destructor, so a second call
// must find nothing to do.
void Server::EndSession() {
  if (!target_) return;
  target_->End();
  target_.reset();
  book_.reset();
}

namespace {

std::string ExecutableDirectory() {
  char path[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the length it returns. On
  // failure the directory is empty, which is also the constructor's default.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  return std::filesystem::path(std::string(path, static_cast<std::size_t>(n))).parent_path().string();
}

}  // namespace

int RunDapServer() {
  // Both are locals declared ahead of the Server because its queue and writer keep references to
  // them.
  FdSource in(STDIN_FILENO);
  FdSink out(STDOUT_FILENO);
  // Nothing else may write to the client's channel: the board's and the
  // engine's messages go out as output events.
  return Server(in, out, ExecutableDirectory()).Run();
}

}  // namespace quarx::dap
