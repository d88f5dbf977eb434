// The main command table: every keyword and alias with its handler, in
// alphabetical order.  Keywords are matched whole, ignoring case.
#include "core/commands.h"

namespace quarx {

const CommandEntry MainCommands[] = {
    {"AutoGen", CmdAutoGenerate},
    {"AutoGenerate", CmdAutoGenerate},
    {"CAP", CmdCapture},
    {"Capture", CmdCapture},
    {"CaptureSpec", CmdCaptureSpec},
    {"Case", CmdCase},
    {"ClearSymbols", CmdClearSymbols},
    {"DEF", CmdDefine},
    {"DEFB", CmdDefbase},
    {"Defbase", CmdDefbase},
    {"Define", CmdDefine},
    {"Q", CmdQuit},
    {"Quit", CmdQuit},
    {"SET", CmdDefine},
    {"SYM", CmdSymbol},
    {"Symbol", CmdSymbol},
    {"VAL", CmdValue},
    {"Value", CmdValue},
    {"", nullptr},
};

}  // namespace quarx
