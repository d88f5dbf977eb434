// Feeds arbitrary bytes to the adapter as its client's channel, split where
// the first byte says.  Checked: the server ends (at the end of input, or
// at a disconnect), and everything it writes is well-framed JSON: responses
// that answer a request, with rising sequence numbers from 1.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dap/framing.h"
#include "dap/server.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarx::dap;
  if (size < 1) return 0;
  StringSource in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), 1 + data[0] % 64);
  StringSink out;
  Server(in, out).Run();

  StringSource written(out.text);
  FrameReader reader(written, out.text.size() + 1);
  std::int64_t seq = 0;
  for (;;) {
    const Frame frame = reader.Next();
    if (frame.kind == Frame::Kind::kEndOfInput) break;
    FUZZ_CHECK(frame.kind == Frame::Kind::kMessage, "bad frame written: %s", frame.problem.c_str());
    const Json message = Json::parse(frame.body, nullptr, false);
    FUZZ_CHECK(message.is_object(), "not an object: %s", frame.body.c_str());
    FUZZ_CHECK(message.value("seq", 0) == ++seq, "seq out of order: %s", frame.body.c_str());
    const std::string type = message.value("type", "");
    FUZZ_CHECK(type == "response" || type == "event", "type: %s", frame.body.c_str());
    if (type == "response") {
      FUZZ_CHECK(message.contains("request_seq") && message["command"].is_string() &&
                     message["success"].is_boolean(),
                 "response: %s", frame.body.c_str());
      if (!message["success"].get<bool>())
        FUZZ_CHECK(!message.value("message", "").empty(), "failure without a reason: %s",
                   frame.body.c_str());
    }
  }
  return 0;
}
