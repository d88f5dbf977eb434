// Connecting to the target after start-up or after the link was reopened.
#include "commands/commands.h"
#include "commands/debugger.h"
#include "tui/layout.h"
#include "target/link.h"
#include "tui/viewer.h"
#include "tui/viewer_rows.h"
#include "engine/registers.h"

namespace quarx {

Status ConnectTarget(Debugger& d) {
  d.rows().Forget();
  Status status = CmdVersion(d, "");
  if (status != err::kOk) return status;
  Registers& regs = d.regs();
  status = d.link().ReadRegisters(regs.block);
  regs.ShowRegisters(&d.RegisterWindow);
  if (status != err::kOk) return status;
  return d.viewer().RefreshForPC();
}

}  // namespace quarx
