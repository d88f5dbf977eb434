/*
 * Runs JSON arguments through ParseLaunchConfig for launch and attach, and checks either the
 * filled-in config or the error text. The first test covers accepted values, conversions and
 * defaults; the second is a table with one rejected set of arguments per row. An error names the
 * kind of request and the attribute, and the first bad attribute found decides the text.
 */
#include "dap/launch_config.h"

#include <gtest/gtest.h>

namespace quarx::dap {
namespace {

using Kind = LaunchConfig::Kind;

TEST(DapLaunchConfig, GoodAttributesAreTakenAndTheClientsOwnAreLeftAlone) {
  // The attributes "type", "request", "name" and "__sessionId" have no check of their own below;
  // they are here to show that unknown names cause no error.
  const Json args = Json::parse(R"({
    "type": "quarx", "request": "launch", "name": "demo", "__sessionId": "x",
    "qxemuArgs": ["--cpu", "z180"], "program": "hello.bin", "loadAddress": 256,
    "commandFiles": ["a.cmd", "b.cmd"], "cwd": "/tmp", "stopOnEntry": true, "startAddress": 16
  })");
  const LaunchConfigResult r = ParseLaunchConfig(Kind::kLaunch, args);
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(r.config.qxemuArgs, (std::vector<std::string>{"--cpu", "z180"}));
  EXPECT_EQ(r.config.program, "hello.bin");
  EXPECT_EQ(r.config.loadAddress, 256u);
  EXPECT_EQ(r.config.commandFiles, (std::vector<std::string>{"a.cmd", "b.cmd"}));
  EXPECT_EQ(r.config.cwd, "/tmp");
  EXPECT_TRUE(r.config.stopOnEntry);
  // The start address is kept as text because it may be an expression. The number 16 becomes four
  // hex digits, "0x0010", while "start+3" below passes through unchanged.
  EXPECT_EQ(r.config.startAddress, "0x0010");

  const LaunchConfigResult a = ParseLaunchConfig(
      Kind::kAttach, Json::parse(R"({"device":"/dev/ttyUSB0","startAddress":"start+3"})"));
  ASSERT_TRUE(a.Ok()) << a.error;
  EXPECT_EQ(a.config.device, "/dev/ttyUSB0");
  // No baud was given, so this is the default, which is also the highest rate accepted.
  EXPECT_EQ(a.config.baud, 115200u);
  EXPECT_EQ(a.config.startAddress, "start+3");
  EXPECT_FALSE(a.config.stopOnEntry);
}

// Several rows sit just outside a range: 65536 is one past the last load address, and -1 is one
// below the first start address. A missing device and an empty one get different texts. No launch
// row complains of an absent 'program', except where a 'loadAddress' has nothing to load.
TEST(DapLaunchConfig, EachBadAttributeIsNamed) {
  const struct {
    Kind kind;
    const char* args;
    const char* error;
  } cases[] = {
      {Kind::kAttach, R"({})", "attach: attribute 'device' is required"},
      {Kind::kAttach, R"({"device":""})", "attach: attribute 'device' must be a non-empty string"},
      {Kind::kAttach, R"({"device":"/dev/x","baud":"fast"})",
       "attach: attribute 'baud' must be a whole number from 50 to 115200"},
      {Kind::kAttach, R"({"device":"/dev/x","baud":230400})",
       "attach: attribute 'baud' must be a whole number from 50 to 115200"},
      {Kind::kLaunch, R"({"qxemuArgs":"--cpu z180"})",
       "launch: attribute 'qxemuArgs' must be a list of strings"},
      {Kind::kLaunch, R"({"qxemuArgs":["--cpu",180]})",
       "launch: attribute 'qxemuArgs' must be a list of strings"},
      {Kind::kLaunch, R"({"program":5})", "launch: attribute 'program' must be a non-empty string"},
      {Kind::kLaunch, R"({"program":"a.bin","loadAddress":65536})",
       "launch: attribute 'loadAddress' must be a whole number from 0 to 65535"},
      {Kind::kLaunch, R"({"loadAddress":256})", "launch: attribute 'loadAddress' needs a 'program' to load"},
      {Kind::kLaunch, R"({"commandFiles":[{}]})",
       "launch: attribute 'commandFiles' must be a list of strings"},
      {Kind::kLaunch, R"({"cwd":true})", "launch: attribute 'cwd' must be a non-empty string"},
      {Kind::kLaunch, R"({"stopOnEntry":"yes"})", "launch: attribute 'stopOnEntry' must be true or false"},
      {Kind::kLaunch, R"({"startAddress":-1})",
       "launch: attribute 'startAddress' must be an address from 0 to 65535 or an expression"},
      {Kind::kLaunch, R"({"startAddress":1.5})",
       "launch: attribute 'startAddress' must be an address from 0 to 65535 or an expression"},
      // The first of several bad ones.
      {Kind::kLaunch, R"({"program":1,"cwd":2})", "launch: attribute 'program' must be a non-empty string"},
  };
  // The error is compared in full, and the arguments are printed on a mismatch to tell which row
  // failed.
  for (const auto& c : cases)
    EXPECT_EQ(ParseLaunchConfig(c.kind, Json::parse(c.args)).error, c.error) << c.args;
}

}  // namespace
}  // namespace quarx::dap
