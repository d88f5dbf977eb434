// The adapter's handling of the session as a whole, over in-memory streams:
// order of requests, bad input, and the end of the session.
#include "dap/server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "written_messages.h"

namespace quarx::dap {
namespace {

// The arguments are pasted in as raw JSON and the command is not escaped, so a caller can pass any
// object but must keep quotes out of the command.
std::string Request(int seq, const std::string& command, const std::string& arguments = "{}") {
  return FrameMessage("{\"seq\":" + std::to_string(seq) + ",\"type\":\"request\",\"command\":\"" +
                      command + "\",\"arguments\":" + arguments + "}");
}

// Runs a whole session on the calling thread. Run has to return by itself, at a disconnect or at
// the end of the input, before the output can be read back. Chunks of 5 bytes split headers and
// bodies across reads.
std::vector<Json> Serve(const std::string& input) {
  StringSource in(input, 5);
  StringSink out;
  Server(in, out).Run();
  return WrittenMessages(out.text);
}

TEST(DapServer, RequestsOutOfOrderAreAnsweredWithAnErrorAndTheSessionGoesOn) {
  const std::vector<Json> m = Serve(Request(1, "launch") + Request(2, "initialize") +
                                    Request(3, "initialize") + Request(4, "threads") +
                                    Request(5, "disconnect") + Request(6, "initialize"));
  // Six requests get five answers; the sixth follows the disconnect.
  ASSERT_EQ(m.size(), 5u);  // nothing is read after disconnect
  EXPECT_EQ(m[0]["message"], "launch: send initialize first");
  EXPECT_EQ(m[1]["success"], true);
  EXPECT_EQ(m[1]["body"]["supportsConfigurationDoneRequest"], true);
  EXPECT_EQ(m[2]["message"], "initialize: the session is already initialized");
  // A threads request with nothing launched fails, but its response still carries its own number.
  EXPECT_EQ(m[3]["request_seq"], 4);
  EXPECT_FALSE(m[3]["success"]);
  EXPECT_EQ(m[4]["command"], "disconnect");
  EXPECT_EQ(m[4]["success"], true);
}

TEST(DapServer, MalformedInputIsAnsweredAndTheServerStaysUp) {
  const std::vector<Json> m =
      Serve(FrameMessage("{not json") + Request(2, "frobnicate") + "nonsense\r\n\r\n" +
            FrameMessage(R"({"seq":3,"type":"request"})") + Request(4, "initialize") +
            Request(5, "launch", R"({"stopOnEntry":"yes"})"));
  // One message for each of the six inputs, and none for the end of input that follows them.
  ASSERT_EQ(m.size(), 6u);
  EXPECT_EQ(m[0]["message"], "Malformed request: the message is not valid JSON");
  // No seq can be read from invalid JSON, so the response refers to 0. The request without a
  // command further down keeps its 3.
  EXPECT_EQ(m[0]["request_seq"], 0);
  // The name is checked before the session's state: this comes ahead of initialize, yet it is not
  // told to send initialize first.
  EXPECT_EQ(m[1]["message"], "Unknown request 'frobnicate'");
  EXPECT_EQ(m[1]["request_seq"], 2);
  // A bad header leaves no request to respond to, so the problem is reported as an output event,
  // with a line feed at its end.
  EXPECT_EQ(m[2]["event"], "output");
  EXPECT_EQ(m[2]["body"]["output"],
            "Bad message: bad header line \"nonsense\" (expected \"Name: value\")\n");
  EXPECT_EQ(m[3]["message"], "Malformed request: the request has no 'command'");
  EXPECT_EQ(m[3]["request_seq"], 3);
  EXPECT_EQ(m[4]["success"], true);
  // The rejected launch is an ordinary failed response, in the words of ParseLaunchConfig.
  EXPECT_EQ(m[5]["message"], "launch: attribute 'stopOnEntry' must be true or false");
}

}  // namespace
}  // namespace quarx::dap
