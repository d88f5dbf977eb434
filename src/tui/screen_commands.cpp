/*
 * Maps a screen command to the function that carries it out. The lookup itself runs nothing: the
 * caller gets a plain function pointer and calls it with the Debugger and the argument text.
 */
#include "tui/screen_commands.h"

namespace quarx {

// A switch rather than an array, so the compiler says when a command of
// the enumeration has no handler here.
ScreenHandler ScreenHandlerOf(ScreenCommand command) {
  switch (command) {
    case ScreenCommand::kAscii: return CmdAscii;
    case ScreenCommand::kDisassemble: return CmdDisassemble;
    case ScreenCommand::kDos: return CmdDos;
    case ScreenCommand::kFind: return CmdFind;
    case ScreenCommand::kHelp: return CmdHelp;
    case ScreenCommand::kHex: return CmdHex;
    case ScreenCommand::kLines: return CmdLines;
    case ScreenCommand::kMainColor: return CmdMainColor;
    case ScreenCommand::kMainHighlight: return CmdMainHighlight;
    case ScreenCommand::kMainSelect: return CmdMainSelect;
    case ScreenCommand::kMenu: return CmdMenu;
    case ScreenCommand::kMenuColor: return CmdMenuColor;
    case ScreenCommand::kMenuHighlight: return CmdMenuHighlight;
    case ScreenCommand::kMenuSelect: return CmdMenuSelect;
    case ScreenCommand::kMode: return CmdMode;
    case ScreenCommand::kNoView: return CmdNoView;
    case ScreenCommand::kSource: return CmdSource;
    case ScreenCommand::kView: return CmdView;
    case ScreenCommand::kViewTrace: return CmdViewTrace;
    // These two are listed instead of using a default label, which would silence the compiler's
    // warning about an enumerator without a case.
    case ScreenCommand::kNone:
    case ScreenCommand::kCount: break;
  }
  // Also reached by a value outside the enumeration, so the caller has to test for null before
  // calling.
  return nullptr;
}

}  // namespace quarx
