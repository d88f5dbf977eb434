// The source line the line table gives for an address, as the client
// names it.
#pragma once

#include <optional>
#include <string>

#include "base/target_address.h"
#include "dap/messages.h"

namespace quarx {
class Session;
}

namespace quarx::dap {

struct SourceLine {
  std::string path;  // the client's path
  std::string name;  // the FILE name
  int file = -1;     // its index in the line table
  int line = 0;
  bool starts = false;  // the address is the line's first
};

// The line covering the address, or nothing.
std::optional<SourceLine> LineOf(Session& s, const std::string& folder, TargetAddress address);

// The protocol's Source for the line's file.
Json SourceOf(const SourceLine& line);

}  // namespace quarx::dap
