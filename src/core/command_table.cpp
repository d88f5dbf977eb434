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
    {"Check", CmdChecksum},
    {"Checksum", CmdChecksum},
    {"ClearSymbols", CmdClearSymbols},
    {"Copy", CmdCopy},
    {"D", CmdDump},
    {"DEF", CmdDefine},
    {"DEFB", CmdDefbase},
    {"Defbase", CmdDefbase},
    {"Define", CmdDefine},
    {"Dump", CmdDump},
    {"E", CmdEdit},
    {"Edit", CmdEdit},
    {"Fill", CmdFill},
    {"Init", CmdFill},
    {"L", CmdLoad},
    {"Load", CmdLoad},
    {"LoadSpec", CmdLoadSpec},
    {"M", CmdEdit},
    {"Mem", CmdEdit},
    {"Q", CmdQuit},
    {"Quit", CmdQuit},
    {"Save", CmdSave},
    {"SET", CmdDefine},
    {"SYM", CmdSymbol},
    {"Symbol", CmdSymbol},
    {"VAL", CmdValue},
    {"Value", CmdValue},
    {"", nullptr},
};

}  // namespace quarx
