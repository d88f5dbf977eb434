#include "link/console_capture.h"

namespace quarx {

// The capture file is not part of the program yet; console output then
// only goes to the screen.
void CaptureConsoleByte(Debugger&, std::uint8_t) {}

}  // namespace quarx
