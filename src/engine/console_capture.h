// Where the target program's console output goes besides the screen: the
// capture file, while capturing is on.
#pragma once

#include <cstdint>

namespace quarx {

class Engine;

void CaptureConsoleByte(Engine& d, std::uint8_t byte);

}  // namespace quarx
