// Connecting to the target after start-up or after the link was reopened.
#include <cstring>

#include "core/debugger.h"
#include "core/dispatcher.h"
#include "core/layout.h"

namespace quarx {

Status ConnectTarget(Debugger& d) {
  int index = FindKeyword("Version", 7, MainCommands);
  if (index < 0) return err::kOk;  // no target link in this build yet
  return MainCommands[index].handler(d, "");
}

}  // namespace quarx
