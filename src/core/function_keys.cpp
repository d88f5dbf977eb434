/*
 * Draws the function-key bar and turns a key press or a mouse click on it into a command. One
 * table drives both, so the drawn text and the clickable spans stay together. A match only fills
 * CommandBuffer; running the command is left to the caller.
 */
#include "core/function_keys.h"

#include <cstring>

#include "core/debugger.h"
#include "core/dispatcher.h"
#include "ui/keys.h"
#include "ui/window_system.h"

namespace quarx {
namespace {

struct FunctionKey {
  const char* name;   // shown in the highlight colour
  const char* label;  // the rest of the entry
  int column;
  int width;
  int key;
  const char* command;
};

// Each width is the text plus one blank, and the next column is column + width: F3 starts at 16,
// is 10 wide, and F4 follows at 26.
constexpr FunctionKey kFunctionKeys[] = {
    {"F1", "=help", 0, 8, key::kF1, "Help"},
    {"F2", "=dump", 8, 8, key::kF1 + 1, "Dump"},
    {"F3", "=disasm", 16, 10, key::kF1 + 2, "Disassemble"},
    {"F4", "=view", 26, 8, key::kF1 + 3, "View"},
    {"F5", "=go", 34, 6, key::kF1 + 4, "Go"},
    {"F6", "=break", 40, 9, key::kF1 + 5, "Break"},
    {"F7", "=step", 49, 8, key::kF1 + 6, "Step"},
    {"F8", "=next", 57, 8, key::kF1 + 7, "Next"},
    {"F10", "=menu", 65, 9, key::kF10, "Menu"},
};

void Choose(Debugger& d, const FunctionKey& f) {
  std::strncpy(d.CommandBuffer, f.command, Debugger::kCommandLength);
  // strncpy leaves no terminator when the command fills the whole length.
  d.CommandBuffer[Debugger::kCommandLength] = '\0';
}

}  // namespace

void DrawFunctionKeyBar(Debugger& d) {
  TextWindow& w = d.CommandWindow;
  for (const FunctionKey& f : kFunctionKeys) {
    WindowGoto(w, f.column, 1);
    wprintf(w, "\xFE%s\xFF%s", f.name, f.label);
  }
  WindowGoto(w, 0, 0);
}

int RunFunctionKey(Debugger& d, int code) {
  const TextWindow& w = d.CommandWindow;
  if (key::IsMouse(code)) {
    WindowSystem& ui = d.ui();
    // Only the release of the button counts, so one click chooses once.
    if (code != key::kMouseUp || ui.MouseRow != w.top + 1) return -1;
    for (const FunctionKey& f : kFunctionKeys)
      if (ui.MouseColumn >= w.left + f.column && ui.MouseColumn < w.left + f.column + f.width) {
        Choose(d, f);
        return 0;
      }
    return -1;
  }
  for (const FunctionKey& f : kFunctionKeys)
    if (f.key == code) {
      Choose(d, f);
      return 0;
    }
  return -1;
}

}  // namespace quarx
