// The processor module's own command table, searched before the main one.
#include "core/commands.h"
#include "core/debugger.h"

namespace quarx {

Status CmdFoo(Debugger& d, const char*) {
  wprintf(d.DataWindow, "\nFoo on you");
  return err::kOk;
}

const CommandEntry ProcessorCommands[] = {
    {"FOO", CmdFoo},
    {"", nullptr},
};

}  // namespace quarx
