// The attributes of a launch or attach request, checked before anything is
// started, so that a bad one is answered with its name and nothing else
// happens.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dap/messages.h"

namespace quarx::dap {

struct LaunchConfig {
  enum class Kind { kLaunch, kAttach };
  Kind kind = Kind::kLaunch;

  std::vector<std::string> qxemuArgs;  // launch: passed to qxemu before its link
  std::string device;                  // attach: the serial device
  unsigned baud = 115200;              // attach

  std::string program;  // Intel HEX, S-records, or a binary with loadAddress
  std::optional<unsigned> loadAddress;
  std::vector<std::string> commandFiles;  // played in order before the program loads
  std::string cwd;                        // empty: the adapter's own
  bool stopOnEntry = false;
  // An expression of the command language (a number from JSON becomes its
  // hexadecimal text); empty: the start record of the program file.
  std::string startAddress;
};

struct LaunchConfigResult {
  LaunchConfig config;
  std::string error;  // names the attribute that is wrong; empty when all are good
  bool Ok() const { return error.empty(); }
};

// Attributes the adapter does not know (the client's own, such as `name`
// and `type`) are left alone.
LaunchConfigResult ParseLaunchConfig(LaunchConfig::Kind kind, const Json& arguments);

}  // namespace quarx::dap
