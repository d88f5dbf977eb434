// The call stack as a list: one row a frame, innermost caller first.
// Show (or Enter) puts the code of the chosen frame's call in the viewer.
#include <cstdio>
#include <string>
#include <vector>

#include "base/tokens.h"
#include "engine/nexpr.h"
#include "engine/symbol_table.h"
#include "engine/target_values.h"
#include "tui/debugger.h"
#include "tui/dialogs.h"
#include "tui/error_box.h"
#include "tui/menus.h"
#include "tui/prompts.h"
#include "tui/window_system.h"

namespace quarx {
namespace {

// Walks the target's stack once, keeps the frames in a function-local static and runs a dialog
// over them until a frame is chosen or the dialog closes. FrameRow formats its rows from that
// static, so StackDialog fills it before RunDialog. The chosen frame becomes a Source command run
// through RunCommandLine. Both result codes are negative because DialogRun ends on a result of
// zero or less, and kCancel equals its result for Esc.
constexpr int kCancel = -1, kShow = -2;

Debugger& D(MenuRun& run) { return *static_cast<Debugger*>(run.owner); }

// The frames the dialog shows, from the walk when it opened.
std::vector<StackFrame>& Frames() {
  static std::vector<StackFrame> frames;
  return frames;
}

// An index outside the frames gives an empty row. Index 0 is shown as "#1)" and has the key "1",
// the same 1-based number that StackDialog parses.
int FrameRow(MenuRun& run, MenuItem& list, int state, int index, int active) {
  Debugger& d = D(run);
  const std::vector<StackFrame>& frames = Frames();
  char text[kWprintfLimit] = "";
  if (index >= 0 && index < static_cast<int>(frames.size())) {
    const StackFrame& f = frames[index];
    char name[kMaxSymbolicText + 1] = {};
    d.symbols().SymbolOutput = name;
    d.symbols().AppendSymbolicAddress(false, f.returnAddress);
    const std::string returns = FormatAddress(d, f.returnAddress);
    std::snprintf(text, sizeof text, "#%d) %s %s%s", index + 1, returns.c_str(), name,
                  f.restart ? " (RST)" : "");
  }
  char key[12];
  std::snprintf(key, sizeof key, "%d", index + 1);
  return ListTextRow(run, list, state, index, active, text, index < list.value ? key : nullptr);
}

}  // namespace

Status StackDialog(Debugger& d) {
  Outcome<std::vector<StackFrame>> frames = TargetStack(d);
  if (!frames) return Status::Text("Stack: " + frames.error());
  Frames() = *frames;
  Menus& m = d.menus();
  MenuItem items[] = {
      EditItem(m, 2, 4, 15, "Frame", 'F', m.ValueText),
      ListItem(m, 5, 4, 35, 10, "Return address", 'R', FrameRow),
      ButtonItem(m, 2, 42, 10, "Show", 'S', kShow),
      ButtonItem(m, 5, 42, 10, "OK", 'O', kCancel),
      MenuItem{},
  };
  items[1].linkedField = &items[0];
  items[1].value = static_cast<int>(Frames().size());
  LinkDefaultButton(items, 2);
  m.ValueText[0] = '\0';
  for (;;) {
    const int r = RunDialog(d, items, "Call Stack");
    if (r == kCancel) return err::kOk;
    if (r != kShow && r != 0) return static_cast<Status>(r);
    std::uint16_t number = 0;
    const std::string text = m.ValueText;
    const int used = ParseNumber(text, 10, number);
    // The number must use up the whole text and name an existing frame; the lower bound keeps
    // number - 1 from going below zero.
    if (used <= 0 || static_cast<std::size_t>(used) != text.size() || number < 1 ||
        number > Frames().size()) {
      ParameterErrorDialog(d, "No such frame", items[0]);
      // The dialog reopens with this key waiting, which takes the focus back to the Frame field.
      d.ui().UngetKey(items[0].hotKey);
      continue;
    }
    // The rows show the return address, but the viewer is sent to the call itself.
    SetCommand(d, "Source %s", FormatAddress(d, Frames()[number - 1].callSite));
    return RunCommandLine(d, d.CommandBuffer);
  }
}

}  // namespace quarx
