// The Processor menu's dialogs and the register window click.
#include <cstdio>

#include "tui/debugger.h"
#include "tui/dialogs.h"
#include "tui/menus.h"
#include "tui/prompts.h"
#include "tui/register_click.h"
#include "target/register_table.h"
#include "engine/registers.h"

namespace quarx {
namespace {

constexpr int kCancel = -1;

// The table has no stored length; an entry with an empty name ends it and must stay last.
int RegisterCount() {
  int n = 0;
  while (RegisterTable[n].name[0] != '\0') ++n;
  return n;
}

// "name = value"; as the cursor row it fills the Register and Expression
// fields, which follow the list in the table.
int RegisterRow(MenuRun& run, MenuItem& list, int state, int index, int active) {
  Debugger& d = *static_cast<Debugger*>(run.owner);
  // extra is the index of the first visible row. With extra 3 and height 10, indexes 3 to 12 are
  // drawn and others are skipped.
  const int row = index - list.extra;
  if (state >= kActivateEnter || row < 0 || row >= list.height) return MenuContinue;
  const bool present = index >= 0 && index < list.value;
  const bool focused = state != kDrawNormal;
  // A visible row past the last register is still drawn, as a blank, which clears what stood
  // there.
  char text[kWprintfLimit] = " ";
  if (present) {
    const unsigned value = d.regs().RegisterValue(index);
    std::snprintf(text, sizeof text, " %s = %X", RegisterTable[index].name, value);
    // Only the cursor row of a focused list fills the fields, so a plain redraw leaves alone what
    // the user typed.
    if (focused && active) {
      Menus& m = d.menus();
      std::snprintf(m.RegisterText, kFieldSize, "%s", RegisterTable[index].name);
      std::snprintf(m.ExpressionText, kFieldSize, "%X", value);
      // linkedField + 1 relies on Expression standing directly after Register in the item table.
      // Both are drawn as unfocused, since the focus is in the list.
      for (MenuItem* field : {list.linkedField, list.linkedField + 1}) field->kind(run, *field, kDrawNormal);
    }
  }
  DrawListRow(run, list, row, focused, text);
  return MenuContinue;
}

}  // namespace

Status ChangeRegisterDialog(Debugger& d) {
  Menus& m = d.menus();
  MenuItem items[] = {
      EditItem(m, 2, 4, 10, "Register", 'R', m.RegisterText),
      EditItem(m, 2, 22, 40, "Expression", 'E', m.ExpressionText),
      ListItem(m, 5, 4, 15, 10, "Name", 'N', RegisterRow),
      ButtonItem(m, 8, 36, 10, "OK", 'O', 0),
      ButtonItem(m, 12, 36, 10, "Cancel", 'C', kCancel),
      MenuItem{},
  };
  // Must point at Register, not Expression, because RegisterRow also uses the item after it.
  items[2].linkedField = &items[0];
  items[2].value = RegisterCount();
  // The register name is only checked for being non-empty, while the value must be a valid
  // expression. PC and 1F0 give "R PC 1F0".
  return RunCommandDialog(
      d, items, "Change Register",
      [&] {
        return ValidateNotEmpty(d, items[0]) == err::kOk &&
               ValidateExpression(d, items[1]) == err::kOk;
      },
      [&] { SetCommand(d, "R %s %s", m.RegisterText, m.ExpressionText); });
}

Status OutputToDialog(Debugger& d) {
  Menus& m = d.menus();
  MenuItem items[] = {
      EditItem(m, 2, 4, 52, "Address expression", 'A', m.AddressText),
      EditItem(m, 5, 4, 52, "Value", 'V', m.ValueText),
      ButtonItem(m, 9, 20, 10, "OK", 'O', 0),
      ButtonItem(m, 9, 4, 10, "Cancel", 'C', kCancel),
      MenuItem{},
  };
  // Both fields are required, and the value is checked only once the address passes; 10 and FF
  // give "out 10 FF".
  return RunCommandDialog(
      d, items, "Output To",
      [&] {
        return ValidateExpression(d, items[0]) == err::kOk &&
               ValidateExpression(d, items[1]) == err::kOk;
      },
      [&] { SetCommand(d, "out %s %s", m.AddressText, m.ValueText); });
}

int RegisterWindowClick(Debugger& d, int event) {
  RegisterClick click;
  // Any nonzero result means the event was not a click on a register, and -1 tells the main loop
  // so before the prompt's text is touched.
  if (RegisterWindowClickSelection(d, event, click) != 0) return -1;
  // The clicked register's value is put in the field first, so the prompt opens with it ready to
  // edit.
  std::snprintf(d.menus().ExpressionText, kFieldSize, "%s", click.value);
  // The title doubles as the command: "Register PC" runs as R PC value.
  return ExpressionPromptPrefilled(d, click.title, click.title);
}

}  // namespace quarx
