// What the commands ask of the front end that runs them: the dialogs a
// command opens when its arguments are missing, the commands that act on
// the screen, and the few things only a front end knows.  The full-screen
// program does each; the batch program has no screen and says so.
#pragma once

#include <cstdint>

#include "base/status.h"

namespace quarx {

// A command called without the arguments it needs opens a dialog in the
// full-screen program.
enum class Dialog : std::uint8_t {
  kBreakpoints, kCapture, kLoad, kPlay, kRecord, kSave, kSymbols, kTrace, kViewTrace,
};

// The commands that act only on the screen of the full-screen program.
enum class ScreenCommand : std::uint8_t {
  kNone, kAscii, kDisassemble, kDos, kFind, kHelp, kHex, kLines, kMainColor, kMainHighlight,
  kMainSelect, kMenu, kMenuColor, kMenuHighlight, kMenuSelect, kMode, kNoView, kSource, kView,
  kViewTrace, kCount,
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // keyword is the command's as typed ("B", "Break").
  virtual Status OpenDialog(Dialog dialog, const char* keyword) = 0;
  virtual Status RunScreenCommand(ScreenCommand command, const char* keyword,
                                  const char* args) = 0;
  // LINE with a number and no address: the viewer shows that line.
  virtual Status ShowFileLine(unsigned number) = 0;
  // Edit without values asks for them byte by byte: shows prompt, and line
  // receives what was typed and move how the line was ended.
  enum class EditMove { kDone, kBack, kForward, kOtherKey };
  virtual Status AskEditValues(const char* prompt, char* line, int size, EditMove* move) = 0;
  // Next steps by source line (true) or by instruction.
  virtual bool StepsBySourceLine() = 0;
  // A target is being connected: what was shown of the last one is stale.
  virtual void TargetChanged() {}
  // A new target, or a command moved the PC: the front end shows where it
  // is now.
  virtual Status FollowPC() { return err::kOk; }
  // Lines of the line table were defined.
  virtual void LinesDefined() {}
  // The processor the code is read for changed.
  virtual void CpuChanged() {}
  // Something the user should hear about at once (a target of the wrong
  // type).
  virtual void Alert() {}
};

}  // namespace quarx
