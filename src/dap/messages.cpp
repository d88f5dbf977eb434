/*
 * Turns a frame's text into a checked request, and sends responses and events back as framed JSON.
 * Bad input is not thrown but recorded: the first problem found is kept beside the fields that
 * could be read, so the caller can still answer. The outgoing kinds of message are built
 * separately but leave through Send, which numbers, serialises, frames and writes them.
 */
#include "dap/messages.h"

#include "dap/framing.h"

namespace quarx::dap {

ParsedRequest ParseRequest(std::string_view body) {
  ParsedRequest parsed;
  Json message = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded()) {
    parsed.problem = "the message is not valid JSON";
    return parsed;
  }
  if (!message.is_object()) {
    parsed.problem = "the message is not a JSON object";
    return parsed;
  }
  const auto seq = message.find("seq");
  if (seq != message.end() && seq->is_number_integer()) parsed.request.seq = seq->get<std::int64_t>();
  const auto command = message.find("command");
  if (command != message.end() && command->is_string())
    parsed.request.command = command->get<std::string>();
  const auto type = message.find("type");
  // The first failing check names the problem: a message of type "event" without a seq is reported
  // as not a request, not as lacking a seq.
  if (type == message.end() || !type->is_string() || *type != "request") {
    parsed.problem = "the message is not a request";
  } else if (seq == message.end() || !seq->is_number_integer()) {
    parsed.problem = "the request has no integer 'seq'";
  } else if (parsed.request.command.empty()) {
    parsed.problem = "the request has no 'command'";
  } else if (const auto arguments = message.find("arguments"); arguments != message.end()) {
    // A null counts as absent and leaves the default empty object, so handlers can call value()
    // and find() on the arguments without testing their type.
    if (arguments->is_object())
      parsed.request.arguments = std::move(*arguments);
    else if (!arguments->is_null())
      parsed.problem = "the 'arguments' of " + parsed.request.command + " are not an object";
  }
  return parsed;
}

void MessageWriter::Send(Json message) {
  message["seq"] = seq_++;
  // Bytes that are not UTF-8 (a target's console, a file name) are replaced
  // rather than ending the session.
  const std::string body = message.dump(-1, ' ', false, Json::error_handler_t::replace);
  // After one failed write connected_ stays false, and later messages still take a number but are
  // dropped.
  if (connected_ && !sink_.Write(FrameMessage(body))) connected_ = false;
}

void MessageWriter::Respond(const Request& request, Json body) {
  Json message = {{"type", "response"},
                  {"request_seq", request.seq},
                  {"success", true},
                  {"command", request.command}};
  if (!body.empty()) message["body"] = std::move(body);
  Send(std::move(message));
}

void MessageWriter::Fail(const Request& request, const std::string& text) {
  // Editors show the body's message object; with no variables given, its
  // format shows as it stands.
  Send({{"type", "response"},
        {"request_seq", request.seq},
        {"success", false},
        {"command", request.command},
        {"message", text},
        {"body", {{"error", {{"id", 1}, {"format", text}, {"showUser", true}}}}}});
}

void MessageWriter::Event(std::string_view event, Json body) {
  Json message = {{"type", "event"}, {"event", event}};
  if (!body.empty()) message["body"] = std::move(body);
  Send(std::move(message));
}

}  // namespace quarx::dap
