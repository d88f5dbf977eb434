/*
 * Passes each byte on unchanged as a character, or drops it when no capture is open.
 */
#include "engine/console_capture.h"

#include "engine/engine.h"
#include "engine/capture.h"

namespace quarx {

void CaptureConsoleByte(Engine& d, std::uint8_t byte) {
  Capture& capture = d.capture();
  if (capture.IsOpen()) capture.PutChar(static_cast<char>(byte));
}

}  // namespace quarx
