// Register: re-read the registers from the target, or set one by name.
#include "commands/commands.h"
#include "commands/session.h"
#include "engine/nexpr.h"
#include "target/link.h"
#include "engine/registers.h"

namespace quarx {

Status CmdRegister(Session& d, const char* args) {
  const char* cursor = args;
  char name[16];
  const int length = NextToken(cursor, BlankDelimiters, name, sizeof name);
  if (length == 0) {
    const Status status = d.link().ReadRegisters(d.regs().block);
    if (status >= 0) d.regs().Changed();
    return status;
  }
  // A name too long for the buffer cannot be a register's.
  if (length >= static_cast<int>(sizeof name)) return err::kNoSuchRegister;
  const int index = LookupRegisterName(name, length);
  if (index < 0) return static_cast<Status>(index);
  std::uint16_t value = 0;
  const Status status = EvalNumber(d, cursor, value);
  if (status < 0) return status;
  // The register keeps only its own bits of a wider value.
  return d.regs().SetRegisterValue(index, value);
}

}  // namespace quarx
