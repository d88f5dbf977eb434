// The list dialogs of watches and breakpoints and the Add Watch dialog.
// Each list dialog runs the commands it builds itself and opens again on
// the updated table.
#include <cstdio>
#include <cstring>

#include "tui/debugger.h"
#include "tui/dialogs.h"
#include "commands/dispatcher.h"
#include "tui/error_box.h"
#include "tui/menus.h"
#include "tui/prompts.h"
#include "engine/nexpr.h"
#include "engine/watches.h"
#include "engine/breakpoints.h"

namespace quarx {
namespace {

// Button results are negative to stay apart from 0, which counts as Delete in the numbered lists,
// and from the values those lists return as a Status.
constexpr int kCancel = -1, kDelete = -2, kDeleteAll = -3, kAdd = -4;
// Indexed by WatchFormat, so the letters must keep the order of kFormats in AddWatchDialog: index
// 2, "Hex byte", is 'x' and index 6, "Hex word", is 'X'.
constexpr char kWatchFormats[] = "iuxcIUX";

Debugger& D(MenuRun& run) { return *static_cast<Debugger*>(run.owner); }

// The table index of the index-th used watch, or -1.
int UsedWatch(const Watches& w, int index) {
  // index counts down on used slots only, because && skips the decrement for empty ones. With
  // slots 0, 2 and 3 in use, index 1 drops to 0 at slot 0, passes slot 1 and returns 2.
  for (int i = 0; i < Watches::kMaxWatches; ++i)
    if (w.WatchTable[i].count != 0 && index-- == 0) return i;
  return -1;
}

int WatchRow(MenuRun& run, MenuItem& list, int state, int index, int active) {
  Debugger& d = D(run);
  const int i = index < list.value ? UsedWatch(d.watches(), index) : -1;
  char text[kWprintfLimit] = "";
  if (i >= 0) {
    const WatchRecord& r = d.watches().WatchTable[i];
    const int n = std::snprintf(text, sizeof text, "#%2u)   %s    ", i + 1,
                                FormatAddress(d, r.address));
    // Pads a short address with spaces up to column 15, overwriting the terminator; the next print
    // starts there and ends the string again. A longer address is cut at that column, so the sizes
    // line up.
    if (n < 15) std::memset(text + n, ' ', 15 - n);
    std::snprintf(text + 15, sizeof text - 15, "%4X  %%%c   %c", r.count, r.format, r.window);
  }
  char number[12];
  // The number is the table slot plus one, not the row: with slots 0, 2 and 3 in use, the second
  // row gives "3". Rows past the end pass no number.
  std::snprintf(number, sizeof number, "%u", i + 1);
  return ListTextRow(run, list, state, index, active, text, index < list.value ? number : nullptr);
}

int BreakpointRow(MenuRun& run, MenuItem& list, int state, int index, int active) {
  Debugger& d = D(run);
  const Breakpoints& b = d.breakpoints();
  char text[kWprintfLimit] = "";
  int number = 0;
  if (index >= 0 && index < b.BreakpointCount) {
    const BreakpointRecord& r = b.BreakpointTable[index];
    // The breakpoint's own number goes into the field, since the row index need not match it.
    number = r.number;
    // Its condition, count and log text follow as far as the row shows them.
    std::snprintf(text, sizeof text, "#%u) %s%s", r.number, FormatAddress(d, r.address),
                  WriteBreakpointOptions(b.ExtrasOf(r.number).options).c_str());
  }
  char key[12];
  std::snprintf(key, sizeof key, "%u", number);
  return ListTextRow(run, list, state, index, active, text, index < list.value ? key : nullptr);
}

int UsedWatchCount(const Watches& w) {
  int n = 0;
  for (const WatchRecord& r : w.WatchTable)
    if (r.count != 0) ++n;
  return n;
}

}  // namespace

Status AddWatchDialog(Debugger& d) {
  Menus& m = d.menus();
  // The size text is shared with the memory dialogs, so a value left there is kept and only an
  // empty field gets the default.
  if (m.SizeText[0] == '\0') std::strcpy(m.SizeText, "1");
  // The position starts at the data window each time, while the format keeps its last choice.
  m.WatchPosition = 0;
  static constexpr struct {
    const char* label;
    char hot;
  } kFormats[] = {{"Signed byte", 'g'}, {"Unsigned byte", 'b'}, {"Hex byte", 'H'},
                  {"ASCII char", 'S'},  {"Signed word", 'i'},   {"Unsigned word", 'U'},
                  {"Hex word", 'x'}};
  MenuItem items[16];
  int n = 0;
  items[n++] = EditItem(m, 2, 4, 52, "Address expression", 'A', m.AddressText);
  items[n++] = EditItem(m, 5, 4, 18, "Number of", 'N', m.SizeText);
  items[n++] = TextItem(8, 4, 18, "Format", 7);
  for (int f = 0; f < 7; ++f)
    items[n++] = RadioItem(m, 8 + f, 4, 18, kFormats[f].label, kFormats[f].hot, &m.WatchFormat, f);
  items[n++] = TextItem(5, 30, 22, "Position", 2);
  items[n++] = RadioItem(m, 5, 30, 22, "Data Window", 'D', &m.WatchPosition, 0);
  items[n++] = RadioItem(m, 6, 30, 22, "Register Window", 'R', &m.WatchPosition, 1);
  items[n++] = ButtonItem(m, 11, 42, 10, "OK", 'O', 0);
  items[n++] = ButtonItem(m, 14, 42, 10, "Cancel", 'C', kCancel);
  // The size is not evaluated until the address passes. Address 100, size 2, "Hex word" and the
  // register window give "Watch 100 2 %Xr"; the remainder by 7 keeps the index within the seven
  // format letters.
  return RunCommandDialog(
      d, items, "Add Watch",
      [&] {
        return ValidateExpression(d, items[0]) == err::kOk &&
               ValidateExpression(d, items[1]) == err::kOk;
      },
      [&] {
        SetCommand(d, "Watch %s %s %%%c%c", m.AddressText, m.SizeText,
                   kWatchFormats[m.WatchFormat % 7], m.WatchPosition ? 'r' : 'd');
      });
}

namespace {

// The watch and breakpoint lists: a Number field the list's current row
// fills, and buttons whose commands ("<letter> -#number", "<letter> -")
// run at once, Add's through its own dialog.
struct NumberedListDialog {
  const char* title;
  char letter;
  int listRow, listWidth;
  const char* listLabel;
  int listHotLetter;
  RowOperation rowOperation;
  int (*count)(Debugger& d);
  void (*add)(Debugger& d);
  // The watches empty the Number field and scroll back to the top after
  // every command; the breakpoints keep both.
  bool freshAfterCommand;
};

Status RunNumberedList(Debugger& d, const NumberedListDialog& dialog) {
  Menus& m = d.menus();
  MenuItem items[] = {
      EditItem(m, 2, 4, 15, "Number", 'N', m.ValueText),
      ListItem(m, dialog.listRow, 4, dialog.listWidth, 10, dialog.listLabel, dialog.listHotLetter,
               dialog.rowOperation),
      ButtonItem(m, 2, 42, 10, "Delete", 'D', kDelete),
      ButtonItem(m, 5, 42, 10, "Delete All", 'l', kDeleteAll),
      ButtonItem(m, 8, 42, 10, "Add...", 'A', kAdd),
      ButtonItem(m, 11, 42, 10, "OK", 'O', kCancel),
      MenuItem{},
  };
  items[1].linkedField = &items[0];
  LinkDefaultButton(items, 2);
  m.ValueText[0] = '\0';
  for (;;) {
    // Counted again on each pass, because the command just run may have changed the table.
    items[1].value = dialog.count(d);
    // Cleared so that a cancelled Add leaves no earlier command to be run a second time below.
    d.CommandBuffer[0] = '\0';
    const int r = RunDialog(d, items, dialog.title);
    // The OK button carries kCancel as well: deletions have already taken effect, so both ways out
    // just close the list.
    if (r == kCancel) return err::kOk;
    if (r == kAdd) {
      dialog.add(d);
    } else if (r == kDeleteAll) {
      SetCommand(d, "%c -", dialog.letter);
    } else if (r == kDelete || r == 0) {
      // A bad number opens the dialog again with the text still in the field, and no command runs.
      if (ValidateExpression(d, items[0]) != err::kOk) continue;
      // Number 3 in the breakpoint list gives "B -#3", whereas Delete All sends "B -".
      SetCommand(d, "%c -#%s", dialog.letter, m.ValueText);
    } else {
      return static_cast<Status>(r);
    }
    // The result is not used here: the list opens again after a failed command too.
    RunCommandLine(d, d.CommandBuffer);
    if (dialog.freshAfterCommand) {
      m.ValueText[0] = '\0';
      items[1].extra = items[1].extra2 = 0;
    }
  }
}

}  // namespace

Status WatchesDialog(Debugger& d) {
  // The label is split after each \xC4 because a hex escape takes in all hex digits that follow;
  // joined to "address" or "fmt", it would swallow their first letters.
  static const NumberedListDialog kWatches = {
      "Watches", 'W', 6, 35, "Watch\xC4" "address\xC4" "size\xC4" "fmt\xC4" "window", 'W',
      WatchRow, [](Debugger& d) { return UsedWatchCount(d.watches()); },
      [](Debugger& d) { AddWatchDialog(d); }, true};
  return RunNumberedList(d, kWatches);
}

Status BreakpointsDialog(Debugger& d) {
  // Add opens the address prompt for Break, and the typed number and scroll position stay after
  // each command.
  static const NumberedListDialog kBreakpoints = {
      "Breakpoints", 'B', 5, 30, "Breakpoint", 'B', BreakpointRow,
      [](Debugger& d) { return d.breakpoints().BreakpointCount; },
      [](Debugger& d) { AddressPrompt(d, "Break", "Insert Breakpoint"); }, false};
  return RunNumberedList(d, kBreakpoints);
}

}  // namespace quarx
