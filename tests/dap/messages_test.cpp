/*
 * Checks both directions of the message layer: ParseRequest turning a body into a request, and
 * MessageWriter turning responses, failures and events into framed JSON. The writer's output is
 * collected in a StringSink and read back through the framing, so a wrong length or invalid JSON
 * would show up here as well. The last test covers a sink that refuses data.
 */
#include "dap/messages.h"

#include <gtest/gtest.h>

#include "dap/framing.h"
#include "written_messages.h"

namespace quarx::dap {
namespace {

TEST(DapMessages, RequestsAreReadAndBadOnesSayWhatIsWrong) {
  const struct {
    const char* body;
    const char* problem;
    // What could be read is kept even when the request is bad, so that an error response can still
    // refer to it. A seq of the wrong type, such as "8", leaves 0, and a command that is no string
    // leaves "".
    std::int64_t seq;
    const char* command;
  } cases[] = {
      {R"({"seq":3,"type":"request","command":"threads"})", "", 3, "threads"},
      {R"({"seq":4,"type":"request","command":"next","arguments":{"threadId":1}})", "", 4, "next"},
      {R"({"seq":5,"type":"request","command":"next","arguments":null})", "", 5, "next"},
      {R"({"seq":6,"type":"request","command":"x")", "the message is not valid JSON", 0, ""},
      {"\xFF\xFE", "the message is not valid JSON", 0, ""},
      {"[1,2]", "the message is not a JSON object", 0, ""},
      {R"({"seq":7,"type":"event","command":"x"})", "the message is not a request", 7, "x"},
      {R"({"seq":"8","type":"request","command":"x"})", "the request has no integer 'seq'", 0, "x"},
      {R"({"seq":9,"type":"request","command":7})", "the request has no 'command'", 9, ""},
      {R"({"seq":10,"type":"request","command":"x","arguments":[1]})",
       "the 'arguments' of x are not an object", 10, "x"},
  };
  for (const auto& c : cases) {
    const ParsedRequest parsed = ParseRequest(c.body);
    EXPECT_EQ(parsed.problem, c.problem) << c.body;
    EXPECT_EQ(parsed.request.seq, c.seq) << c.body;
    EXPECT_EQ(parsed.request.command, c.command) << c.body;
    // Handlers can look up arguments without checking the type first: absent, null and even the
    // rejected list [1] all give an object.
    EXPECT_TRUE(parsed.request.arguments.is_object()) << c.body;
  }
  EXPECT_EQ(ParseRequest(cases[1].body).request.arguments["threadId"], 1);
}

TEST(DapMessages, ResponsesAndEventsCarryRisingSeqAndAnswerTheirRequest) {
  StringSink sink;
  MessageWriter out(sink);
  const Request threads{12, "threads", Json::object()};
  out.Respond(threads, {{"threads", Json::array()}});
  out.Event("initialized");
  out.Fail({13, "launch", Json::object()}, "launch: attribute 'cwd' must be a non-empty string");
  // A lone FF byte cannot occur in UTF-8; the writer has to put U+FFFD, the bytes EF BF BD, in its
  // place.
  out.Event("output", {{"output", std::string("bad \xFF byte")}});

  const std::vector<Json> m = WrittenMessages(sink.text);
  ASSERT_EQ(m.size(), 4u);
  // Responses and events share one counter that starts at 1, apart from the request numbers 12 and
  // 13.
  for (std::size_t i = 0; i < m.size(); ++i) EXPECT_EQ(m[i]["seq"], i + 1);
  EXPECT_EQ(m[0]["type"], "response");
  EXPECT_EQ(m[0]["request_seq"], 12);
  EXPECT_EQ(m[0]["command"], "threads");
  EXPECT_EQ(m[0]["success"], true);
  EXPECT_TRUE(m[0]["body"]["threads"].is_array());
  EXPECT_EQ(m[1]["type"], "event");
  EXPECT_EQ(m[1]["event"], "initialized");
  // An event sent without a body leaves the key out instead of writing null or an empty object.
  EXPECT_FALSE(m[1].contains("body"));
  EXPECT_EQ(m[2]["success"], false);
  EXPECT_EQ(m[2]["request_seq"], 13);
  EXPECT_EQ(m[2]["message"], "launch: attribute 'cwd' must be a non-empty string");
  // The error text is written twice, as the short message and as the format of the structured
  // error.
  EXPECT_EQ(m[2]["body"]["error"]["format"], m[2]["message"]);
  // Bytes that are not UTF-8 are replaced, not a reason to stop.
  EXPECT_EQ(m[3]["body"]["output"], "bad \xEF\xBF\xBD byte");
}

TEST(DapMessages, AWriteThatFailsMarksTheClientGone) {
  struct ClosedSink : ByteSink {
    bool Write(std::string_view) override { return false; }
  } closed;
  MessageWriter out(closed);
  EXPECT_TRUE(out.Connected());
  // The failed write is not reported by the call itself; it is seen only through Connected()
  // afterwards.
  out.Event("initialized");
  EXPECT_FALSE(out.Connected());
}

}  // namespace
}  // namespace quarx::dap
