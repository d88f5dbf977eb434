#include "dap/server.h"

#include <unistd.h>

#include "dap/capabilities.h"

namespace quarx::dap {

Server::Server(ByteSource& in, ByteSink& out) : queue_(in), out_(out) {}

std::span<const Route<Server::Handler>> Server::Routes() {
  static constexpr Route<Handler> kRoutes[] = {
      {"initialize", Needs::kNew, &Server::Initialize},
      {"launch", Needs::kStarting, &Server::Launch},
      {"attach", Needs::kStarting, &Server::Attach},
      {"disconnect", Needs::kAnyTime, &Server::Disconnect},
      {"terminate", Needs::kAnyTime, &Server::Disconnect},
  };
  return kRoutes;
}

int Server::Run() {
  for (;;) {
    const Frame frame = queue_.Next();
    if (frame.kind == Frame::Kind::kEndOfInput) break;
    Take(frame);
    if (!frame.Recoverable() || phase_ == Phase::kEnded || !out_.Connected()) break;
  }
  return 0;
}

void Server::Take(const Frame& frame) {
  if (frame.kind != Frame::Kind::kMessage) {
    out_.Event("output", {{"category", "console"}, {"output", "Bad message: " + frame.problem + "\n"}});
    return;
  }
  const ParsedRequest parsed = ParseRequest(frame.body);
  if (const Route<Handler>* route = Admit(Routes(), parsed, phase_, out_))
    (this->*route->handler)(parsed.request);
}

void Server::Initialize(const Request& request) {
  out_.Respond(request, Capabilities());
  phase_ = Phase::kInitialized;
}

void Server::Launch(const Request& request) { Start(request, LaunchConfig::Kind::kLaunch); }
void Server::Attach(const Request& request) { Start(request, LaunchConfig::Kind::kAttach); }

void Server::Start(const Request& request, LaunchConfig::Kind kind) {
  const LaunchConfigResult parsed = ParseLaunchConfig(kind, request.arguments);
  if (!parsed.Ok()) return out_.Fail(request, parsed.error);
  out_.Fail(request, request.command + ": no target can be started yet");
}

void Server::Disconnect(const Request& request) {
  out_.Respond(request);
  phase_ = Phase::kEnded;
}

int RunDapServer() {
  FdSource in(STDIN_FILENO);
  FdSink out(STDOUT_FILENO);
  return Server(in, out).Run();
}

}  // namespace quarx::dap
