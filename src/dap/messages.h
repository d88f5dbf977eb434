// The JSON layer of the adapter: requests taken from a frame's body, and the
// responses and events that go back, each with the sequence number the
// protocol gives every message this side sends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "dap/byte_stream.h"

namespace quarx::dap {

using Json = nlohmann::json;

struct Request {
  std::int64_t seq = 0;  // 0 when the message did not carry a usable one
  std::string command;   // empty when the message did not name one
  Json arguments = Json::object();
};

struct ParsedRequest {
  Request request;
  // Empty when the message is a well-formed request; else why it is not.
  // `request` then holds what could be read of it, so the error response
  // can still name the request it answers.
  std::string problem;
  bool Ok() const { return problem.empty(); }
};

ParsedRequest ParseRequest(std::string_view body);

// The one writer of outgoing messages, so their sequence numbers rise by
// one from 1 whichever part of the adapter sends.
class MessageWriter {
 public:
  explicit MessageWriter(ByteSink& sink) : sink_(sink) {}

  void Respond(const Request& request, Json body = Json::object());
  // A failed request: `message` is shown to the user as it stands.
  void Fail(const Request& request, const std::string& message);
  void Event(std::string_view event, Json body = Json::object());

  // False once a write has failed: the client has gone.
  bool Connected() const { return connected_; }

 private:
  void Send(Json message);

  ByteSink& sink_;
  std::int64_t seq_ = 1;
  bool connected_ = true;
};

}  // namespace quarx::dap
