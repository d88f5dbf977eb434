// Connecting to the target after start-up or after the link was reopened.
#include "core/commands.h"
#include "core/debugger.h"
#include "core/layout.h"
#include "link/link.h"
#include "source/viewer.h"
#include "source/viewer_rows.h"
#include "z80/registers.h"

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
