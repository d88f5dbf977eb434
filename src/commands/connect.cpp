// Connecting to the target after start-up or after the link was reopened.
#include "commands/commands.h"
#include "commands/session.h"
#include "engine/registers.h"
#include "target/link.h"

namespace quarx {

Status ConnectTarget(Session& d) {
  d.front().TargetChanged();
  Status status = CmdVersion(d, "");
  if (status != err::kOk) return status;
  Registers& regs = d.regs();
  status = d.link().ReadRegisters(regs.block);
  regs.Changed();
  if (status != err::kOk) return status;
  return d.front().FollowPC();
}

}  // namespace quarx
