// The Symbols menu's dialogs: "Define Symbol" and the "Symbols" list.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tui/debugger.h"
#include "tui/dialogs.h"
#include "commands/dispatcher.h"
#include "tui/error_box.h"
#include "tui/menus.h"
#include "tui/prompts.h"
#include "engine/nexpr.h"
#include "engine/symbol_table.h"

namespace quarx {
namespace {

// Negative results name the buttons, so they stay apart from 0, the result of OK in the define
// dialog.
constexpr int kCancel = -1, kDelete = -2, kDeleteAll = -3, kAdd = -4;

Debugger& D(MenuRun& run) { return *static_cast<Debugger*>(run.owner); }

// "address  name base", the name also going into the linked name field
// when the row becomes the current one.
int SymbolRow(MenuRun& run, MenuItem& list, int state, int index, int active) {
  Debugger& d = D(run);
  const auto& rows = d.menus().SymbolList;
  // An index outside the list draws a blank row and hands on a null name, so the caller may ask
  // for rows past the end.
  const bool present = index >= 0 && index < static_cast<int>(rows.size());
  char text[kWprintfLimit] = "";
  if (present) {
    const SymbolRecord& r = *rows[index];
    std::snprintf(text, sizeof text, "%-8s%s %s", FormatAddress(d, r.address), r.name,
                  r.kind == kBaseSymbol ? "base" : "    ");
  }
  return ListTextRow(run, list, state, index, active, text, present ? rows[index]->name : nullptr);
}

// Fills the list with borrowed pointers into the symbol table, not copies. Order 1 sorts by name;
// any other value keeps the table's own order.
void BuildSymbolList(Debugger& d) {
  Symbols& s = d.symbols();
  auto& rows = d.menus().SymbolList;
  rows.clear();
  for (int i = 0; i < s.Count(); ++i) rows.push_back(&s.Record(i));
  if (d.menus().SymbolSortOrder == 1)
    std::stable_sort(rows.begin(), rows.end(), [](const SymbolRecord* a, const SymbolRecord* b) {
      return std::strcmp(a->name, b->name) < 0;
    });
}

}  // namespace

Status DefineSymbolDialog(Debugger& d) {
  Menus& m = d.menus();
  m.SymbolNameText[0] = m.SymbolValueText[0] = '\0';
  m.BaseSymbolFlag = 0;
  MenuItem items[] = {
      EditItem(m, 2, 4, 52, "Symbol Name", 'S', m.SymbolNameText),
      EditItem(m, 5, 4, 52, "Value", 'V', m.SymbolValueText),
      CheckItem(m, 8, 4, 52, "Base Symbol", 'B', &m.BaseSymbolFlag),
      ButtonItem(m, 12, 20, 10, "OK", 'O', 0),
      ButtonItem(m, 12, 4, 10, "Cancel", 'C', kCancel),
      MenuItem{},
  };
  return RunCommandDialog(
      d, items, "Define Symbol",
      [&] {
        // The && stops at the first bad field, so the value is checked only once a name is there.
        return ValidateNotEmpty(d, items[0]) == err::kOk &&
               ValidateExpression(d, items[1]) == err::kOk;
      },
      [&] {
        // Name FOO with value 1000 gives "DEF  FOO 1000", or "DEFB FOO 1000" with the box ticked:
        // the flag takes the character right after DEF.
        SetCommand(d, "DEF%c %s %s", m.BaseSymbolFlag ? 'B' : ' ', m.SymbolNameText,
                   m.SymbolValueText);
      });
}

Status SymbolsDialog(Debugger& d) {
  Menus& m = d.menus();
  MenuItem items[] = {
      EditItem(m, 2, 4, 32, "Symbol Name", 'S', m.SymbolNameText),
      ListItem(m, 5, 4, 33, 10, "Symbols", 'y', SymbolRow),
      ButtonItem(m, 2, 43, 10, "Delete", 'D', kDelete),
      ButtonItem(m, 5, 43, 10, "Delete All", 'l', kDeleteAll),
      ButtonItem(m, 8, 43, 10, "Add...", 'A', kAdd),
      ButtonItem(m, 11, 43, 10, "OK", 'O', kCancel),
      TextItem(14, 42, 12, "Sort Order", 2),
      RadioItem(m, 14, 42, 12, "Value", 'V', &m.SymbolSortOrder, 0),
      RadioItem(m, 15, 42, 12, "Name", 'N', &m.SymbolSortOrder, 1),
      MenuItem{},
  };
  items[1].linkedField = &items[0];
  LinkDefaultButton(items, 2);
  // The radio buttons write the sort order straight into the menus, so a copy tells whether the
  // list on screen still matches it.
  std::uint8_t shownOrder = m.SymbolSortOrder;
  bool rebuild = true;
  for (;;) {
    if (rebuild) {
      BuildSymbolList(d);
      items[1].value = static_cast<int>(m.SymbolList.size());
      m.SymbolNameText[0] = '\0';
      shownOrder = m.SymbolSortOrder;
      rebuild = false;
    }
    // Emptied each time round so that an Add that builds no command leaves an empty line, which
    // RunCommandLine skips, instead of the previous command.
    d.CommandBuffer[0] = '\0';
    const int r = RunDialog(d, items, "Symbols");
    // The OK button returns kCancel. If the order was changed since the list was built, the dialog
    // reopens with the list in the new order, and a further OK closes it.
    if (r == kCancel) {
      if (m.SymbolSortOrder != shownOrder) {
        rebuild = true;
        continue;
      }
      break;
    }
    if (r == kAdd) {
      DefineSymbolDialog(d);
    } else if (r == kDeleteAll) {
      SetCommand(d, "ClearSymbols");
    } else if (r == kDelete || r == 0) {
      // With no name the dialog opens again on the same list; rebuild is still false, so nothing
      // is sorted anew.
      if (ValidateNotEmpty(d, items[0]) != err::kOk) continue;
      SetCommand(d, "DEF -%s", m.SymbolNameText);
    } else if (r < kAdd - 1 && r != MenuContinue) {
      m.SymbolList.clear();
      return static_cast<Status>(r);  // the dialog could not open
    }
    // The command may remove rows the list pointed at: rebuild first.
    m.SymbolList.clear();
    items[1].value = 0;
    RunCommandLine(d, d.CommandBuffer);
    rebuild = true;
  }
  m.SymbolList.clear();
  return err::kOk;
}

}  // namespace quarx
