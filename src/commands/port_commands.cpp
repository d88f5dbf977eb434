// In and Out: one byte from or to a target I/O port.
#include "commands/commands.h"
#include "commands/session.h"
#include "engine/nexpr.h"
#include "target/link.h"

namespace quarx {

Status CmdIn(Session& d, const char* args) {
  std::uint16_t port = 0;
  Status status = EvalNumber(d, args, port);
  if (status < 0) return status;
  std::uint8_t value = 0;
  status = d.link().ReadPort(port, &value);
  if (status < 0) return status;
  wprintf(d.out(), "\nInput from %04X is %02X", port, value);
  return err::kOk;
}

// Only the low 8 bits of the value reach the port.
Status CmdOut(Session& d, const char* args) {
  std::uint16_t port = 0, value = 0;
  Status status = EvalNumber(d, args, port);
  if (status < 0) return status;
  status = EvalNumber(d, args, value);
  if (status < 0) return status;
  return d.link().WritePort(port, static_cast<std::uint8_t>(value & 0xFF));
}

}  // namespace quarx
