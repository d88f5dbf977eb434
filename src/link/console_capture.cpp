/*
 * Passes one console byte to the capture, or drops it when none is open.
 */
#include "link/console_capture.h"

#include "core/debugger.h"
#include "memory/capture.h"

namespace quarx {

void CaptureConsoleByte(Debugger& d, std::uint8_t byte) {
  Capture& capture = d.capture();
  if (capture.IsOpen()) capture.PutChar(static_cast<char>(byte));
}

}  // namespace quarx
