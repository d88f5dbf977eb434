// The breakpoint dialog: an address and, each optional, the condition,
// the count (of every nth hit when checked) and the log text, checked as
// the B command would read them before the command line is built.
#include <string>

#include "tui/debugger.h"
#include "engine/breakpoint_options.h"
#include "tui/dialogs.h"
#include "tui/menus.h"
#include "tui/prompts.h"
#include "tui/window_system.h"

namespace quarx {
namespace {

constexpr int kCancel = -1;

// The log text as the command writes it: quoted, quotes doubled.
std::string Quoted(const char* text) {
  std::string quoted = "\"";
  for (; *text != '\0'; ++text) quoted += *text == '"' ? std::string("\"\"") : std::string(1, *text);
  return quoted + "\"";
}

// The clause the field gives ("" when blank), or nothing when the B
// command would refuse it: then its error box has been shown and the
// focus goes back to the field.
bool Clause(Debugger& d, MenuItem& field, const std::string& clause, std::string& line) {
  if (IsBlank(field.buffer)) return true;
  Outcome<BreakpointOptions> options = ParseBreakpointOptions(clause);
  if (!options) {
    ParameterErrorDialog(d, options.error(), field);
    d.ui().UngetKey(field.hotKey);
    return false;
  }
  line += " " + clause;
  return true;
}

}  // namespace

Status BreakpointDialog(Debugger& d) {
  Menus& m = d.menus();
  MenuItem items[] = {
      EditItem(m, 2, 4, 52, "Address expression", 'A', m.AddressText),
      EditItem(m, 5, 4, 52, "If condition", 'I', m.ConditionText),
      EditItem(m, 8, 4, 18, "Count of hits", 'u', m.CountText),
      CheckItem(m, 8, 26, 20, "Every nth hit", 'E', &m.CountEvery),
      EditItem(m, 11, 4, 52, "Log text", 'L', m.LogText),
      ButtonItem(m, 14, 30, 10, "OK", 'O', 0),
      ButtonItem(m, 14, 42, 10, "Cancel", 'C', kCancel),
      MenuItem{},
  };
  std::string line;
  return RunCommandDialog(
      d, items, "Breakpoint",
      [&] {
        line = std::string("B ") + m.AddressText;
        if (ValidateExpression(d, items[0]) != err::kOk) return false;
        if (!Clause(d, items[1], std::string("IF ") + m.ConditionText, line)) return false;
        const std::string count = std::string("COUNT ") + (m.CountEvery ? "%" : "") + m.CountText;
        if (!Clause(d, items[2], count, line)) return false;
        if (!Clause(d, items[4], "LOG " + Quoted(m.LogText), line)) return false;
        if (line.size() <= static_cast<std::size_t>(Debugger::kCommandFileLineLength)) return true;
        ParameterErrorDialog(d, "The command line would be longer than " +
                                    std::to_string(Debugger::kCommandFileLineLength) + " characters",
                             items[4]);
        d.ui().UngetKey(items[4].hotKey);
        return false;
      },
      [&] { SetCommand(d, "%s", line.c_str()); });
}

}  // namespace quarx
