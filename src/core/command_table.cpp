// The main command table: every keyword and alias with its handler, in
// alphabetical order.  Keywords are matched whole, ignoring case.
#include "core/commands.h"

namespace quarx {

const CommandEntry MainCommands[] = {
    {"Q", CmdQuit},
    {"Quit", CmdQuit},
    {"", nullptr},
};

}  // namespace quarx
