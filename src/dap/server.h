// The debug adapter: reads requests from the client, answers each, and
// sends events, until the client disconnects or closes the channel.
#pragma once

#include <span>
#include <string>

#include "dap/byte_stream.h"
#include "dap/dispatcher.h"
#include "dap/framing.h"
#include "dap/launch_config.h"
#include "dap/messages.h"
#include "dap/request_queue.h"

namespace quarx::dap {

class Server {
 public:
  Server(ByteSource& in, ByteSink& out);

  // Serves until the session ends; the program's exit status.
  int Run();

 private:
  using Handler = void (Server::*)(const Request&);
  static std::span<const Route<Handler>> Routes();

  void Take(const Frame& frame);

  void Initialize(const Request& request);
  void Launch(const Request& request);
  void Attach(const Request& request);
  void Start(const Request& request, LaunchConfig::Kind kind);
  void Disconnect(const Request& request);

  RequestQueue queue_;
  MessageWriter out_;
  Phase phase_ = Phase::kNew;
};

// `quarx --dap`: the adapter on standard input and output.
int RunDapServer();

}  // namespace quarx::dap
