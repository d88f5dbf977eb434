#include "engine/console_capture.h"

#include "commands/debugger.h"
#include "engine/capture.h"

namespace quarx {

void CaptureConsoleByte(Debugger& d, std::uint8_t byte) {
  Capture& capture = d.capture();
  if (capture.IsOpen()) capture.PutChar(static_cast<char>(byte));
}

}  // namespace quarx
