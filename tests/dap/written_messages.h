// The messages the adapter wrote, read back through its own framing.
#pragma once

#include <string>
#include <vector>

#include "dap/framing.h"
#include "dap/messages.h"

namespace quarx::dap {

inline std::vector<Json> WrittenMessages(const std::string& bytes) {
  StringSource source(bytes);
  FrameReader reader(source);
  std::vector<Json> messages;
  for (Frame f = reader.Next(); f.kind == Frame::Kind::kMessage; f = reader.Next())
    messages.push_back(Json::parse(f.body));
  return messages;
}

}  // namespace quarx::dap
