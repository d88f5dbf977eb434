// The main command table: every keyword and alias with its handler, in
// alphabetical order.  Keywords are matched whole, ignoring case.
#include "core/commands.h"

namespace quarx {

const CommandEntry MainCommands[] = {
    {"CAP", CmdCapture},
    {"Capture", CmdCapture},
    {"CaptureSpec", CmdCaptureSpec},
    {"Q", CmdQuit},
    {"Quit", CmdQuit},
    {"", nullptr},
};

}  // namespace quarx
