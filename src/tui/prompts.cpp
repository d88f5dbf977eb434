/*
 * Turns what the user fills into a dialog into one command line in CommandBuffer. The item
 * builders make the fields and buttons, RunDialog shows them, and the checks look at the text; a
 * failed check shows an error box and the dialog runs again. RunCommandDialog holds that loop for
 * ordinary dialogs and RunFileDialog for those with a file list. Both empty CommandBuffer before
 * each showing, so a cancelled dialog leaves no command. Items keep pointers to text, which must
 * therefore outlive the run.
 */
#include "tui/prompts.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "tui/debugger.h"
#include "commands/dispatcher.h"
#include "tui/menus.h"
#include "engine/nexpr.h"
#include "tui/keys.h"
#include "tui/window_system.h"

namespace quarx {
namespace {

// The result of a Cancel button, kept apart from 0 for OK. Callers turn it into kOk with an empty
// command, so cancelling is not an error.
constexpr int kCancel = -1;

// Shows a parameter error for field and makes the rerun dialog start in it.
Status FieldFails(Debugger& d, MenuItem& field, Status status) {
  ParameterErrorDialog(d, ErrorMessage(status), field);
  d.ui().UngetKey(field.hotKey);
  return status;
}

// The three text lines of the parameter boxes.
struct ParameterLines {
  // Owns the strings while a box is open, because the text items hold only their c_str pointers.
  std::string message, label, text;
};

// A null label or buffer becomes an empty string, since building a std::string from null is
// undefined.
ParameterLines LinesOf(const std::string& message, const MenuItem& field) {
  return {message, field.label ? field.label : "",
          std::string(">") + (field.buffer ? field.buffer : "") + "<"};
}

// One-value prompts: the field, then Cancel and OK.
Status PromptLoop(Debugger& d, const char* keyword, const char* title, const char* label,
                  int hotLetter, char* buffer, Status (*check)(Debugger&, MenuItem&)) {
  Menus& m = d.menus();
  MenuItem items[] = {
      EditItem(m, 2, 4, 52, label, hotLetter, buffer),
      ButtonItem(m, 6, 4, 10, "Cancel", 'C', kCancel),
      ButtonItem(m, 6, 20, 10, "OK", 'O', 0),
      MenuItem{},
  };
  return RunCommandDialog(
      d, items, title, [&] { return check(d, items[0]) == err::kOk; },
      [&] { SetCommand(d, "%s %s", keyword, buffer); });
}

}  // namespace

// A line that is too long is cut to fit, with its NUL in place. The arguments must not point into
// CommandBuffer, as vsnprintf does not allow overlap.
void SetCommand(Debugger& d, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(d.CommandBuffer, sizeof d.CommandBuffer, format, args);
  va_end(args);
}

Status RunKeyword(Debugger& d, const char* keyword) {
  // Goes through "%s" so that a percent sign in the keyword is not read as a format.
  SetCommand(d, "%s", keyword);
  return err::kOk;
}

// Passing &d as the owner is what lets the menu actions cast their void pointer back to a
// Debugger.
int RunDialog(Debugger& d, MenuItem* items, const char* title) {
  return DialogRun(d.MenuBarWindow, items, title, &d);
}

// Clears the shared buffer so that the prompt opens empty. Use the prefilled form to keep text
// already put in ExpressionText.
Status ExpressionPrompt(Debugger& d, const char* keyword, const char* title) {
  d.menus().ExpressionText[0] = '\0';
  return ExpressionPromptPrefilled(d, keyword, title);
}

Status ExpressionPromptPrefilled(Debugger& d, const char* keyword, const char* title) {
  return PromptLoop(d, keyword, title, "Expression", 'E', d.menus().ExpressionText,
                    ValidateExpression);
}

// AddressText is not cleared, so the address typed for one command is offered again by the next,
// for example Break after Go.
Status AddressPrompt(Debugger& d, const char* keyword, const char* title) {
  return PromptLoop(d, keyword, title, "Address expression", 'A', d.menus().AddressText,
                    ValidateExpression);
}

// The keyword serves as the dialog title as well.
Status StringPrompt(Debugger& d, const char* keyword) {
  d.menus().StringText[0] = '\0';
  return PromptLoop(d, keyword, keyword, "String", 'S', d.menus().StringText, ValidateNotEmpty);
}

// ---- field checks ----

bool IsBlank(const char* text) {
  // Empty text counts as blank, because the loop then never runs.
  for (; *text != '\0'; ++text)
    if (*text != ' ' && *text != '\t') return false;
  return true;
}

Status ValidateNotEmpty(Debugger& d, MenuItem& field) {
  if (!IsBlank(field.buffer)) return err::kOk;
  return FieldFails(d, field, err::kOperandMissing);
}

// Only the status matters: the value is dropped and the command carries the text as typed. The
// evaluator gets a separate cursor, so field.buffer still points to the start.
Status ValidateExpression(Debugger& d, MenuItem& field) {
  const char* cursor = field.buffer;
  std::uint16_t value = 0;
  const Status s = EvalNumber(d, cursor, value);
  return s == err::kOk ? Status(err::kOk) : FieldFails(d, field, s);
}

Status ValidateOptionalExpression(Debugger& d, MenuItem& field) {
  return IsBlank(field.buffer) ? Status(err::kOk) : ValidateExpression(d, field);
}

// The first letter of mode decides: 'r' needs the file to exist, 'w' asks before replacing one. A
// name with a wildcard passes without a look at the disk.
Status CheckFileField(Debugger& d, const char* mode, MenuItem& field) {
  if (Status s = ValidateNotEmpty(d, field); s != err::kOk) return s;
  if (HasWildcard(field.buffer)) return err::kOk;
  // Opened for reading even in write mode, since opening with "w" would empty the file before the
  // user has agreed.
  std::FILE* file = std::fopen(field.buffer, "r");
  Status status = err::kOk;
  if (mode[0] == 'r' && file == nullptr) {
    ParameterErrorDialog(d, ErrorMessage(err::kNoSuchFile), field);
    status = err::kNoSuchFile;
  } else if (mode[0] == 'w' && file != nullptr) {
    status = ConfirmOverwrite(d, ErrorMessage(err::kFileExists), field);
  }
  // Covers both failures, a missing file and a refused overwrite, so the dialog comes back in the
  // name field.
  if (status != err::kOk) d.ui().UngetKey(field.hotKey);
  if (file != nullptr) std::fclose(file);
  return status;
}

// ---- message boxes ----

Status ErrorDialog(Debugger& d, const std::string& message, const char* line) {
  if (message.empty()) return err::kOk;
  const std::string shown = std::string(">") + line + "<";
  MenuItem items[] = {
      TextItem(1, 2, 52, message.c_str()),
      TextItem(3, 2, 12, "Command was:"),
      TextItem(4, 4, 50, shown.c_str()),
      ButtonItem(d.menus(), 7, 25, 6, "OK", 'O', 0),
      MenuItem{},
  };
  d.ui().Beep();
  RunDialog(d, items, "Error");
  return err::kOk;
}

// Returns kOk because the box was shown; the caller keeps the status of the error itself.
Status ParameterErrorDialog(Debugger& d, const std::string& message, const MenuItem& field) {
  if (message.empty()) return err::kOk;
  const ParameterLines lines = LinesOf(message, field);
  MenuItem items[] = {
      TextItem(1, 2, 52, lines.message.c_str()),
      TextItem(3, 2, 52, lines.label.c_str()),
      TextItem(4, 4, 50, lines.text.c_str()),
      ButtonItem(d.menus(), 7, 25, 6, "OK", 'O', 0),
      MenuItem{},
  };
  d.ui().Beep();
  RunDialog(d, items, "Error in Parameter");
  return err::kOk;
}

Status ConfirmOverwrite(Debugger& d, const std::string& message, const MenuItem& field) {
  const ParameterLines lines = LinesOf(message, field);
  Menus& m = d.menus();
  MenuItem items[] = {
      TextItem(1, 2, 52, lines.message.c_str()),
      TextItem(3, 2, 52, lines.label.c_str()),
      TextItem(4, 4, 50, lines.text.c_str()),
      ButtonItem(m, 7, 15, 11, "Overwrite", 'O', 0),
      ButtonItem(m, 7, 35, 8, "Cancel", 'C', err::kFileExists),
      MenuItem{},
  };
  // Overwrite has result 0, so it becomes the default button that Cancel is linked to.
  LinkDefaultButton(items);
  d.ui().Beep();
  const int r = RunDialog(d, items, "Error in Parameter");
  // Esc is a Cancel too: nothing is overwritten without the button.
  return static_cast<Status>(r == 0 ? 0 : err::kFileExists);
}

// ---- file dialogs ----

int RunFileDialog(Debugger& d, MenuItem* items, const char* mode, char* mask, const char* title,
                  Status (*extraCheck)(Debugger& d, MenuItem* items)) {
  // The items have a fixed order: 0 is the name field, 1 the file list and 2 the line that shows
  // the mask.
  Menus& m = d.menus();
  for (;;) {
    d.CommandBuffer[0] = '\0';
    if (mask[0] == '\0') std::strcpy(mask, "*.*");
    items[2].label = mask;
    // Built again on each pass, because the mask may have changed since the last one.
    if (Status s = BuildFileList(m.files, items[1], mask); s != err::kOk) return s;
    const int r = RunDialog(d, items, title);
    m.files.Release();
    // The list storage has just been released, so the item must not keep a pointer or a count for
    // it.
    items[1].entries = nullptr;
    items[1].value = 0;
    if (r != 0) return r;
    // A result other than 0 means there is no file name to check yet, and the dialog is shown
    // again.
    if (FileNameFromEntry(mask, items[0].buffer, kFieldSize) != 0) continue;
    if (CheckFileField(d, mode, items[0]) != err::kOk) continue;
    // Runs last, when the file name has already passed its own check.
    if (extraCheck != nullptr && extraCheck(d, items) != err::kOk) continue;
    return 0;
  }
}

Status FileDialog(Debugger& d, const char* mode, char* name, char* mask, const char* keyword,
                  const char* title) {
  Menus& m = d.menus();
  MenuItem items[] = {
      EditItem(m, 2, 4, 52, "File Name", 'N', name),
      ListItem(m, 5, 4, 15, 10, "Files", 'F', DrawStringRow),
      TextItem(16, 4, 52, mask),
      ButtonItem(m, 11, 42, 10, "OK", 'O', 0),
      ButtonItem(m, 14, 42, 10, "Cancel", 'C', kCancel),
      MenuItem{},
  };
  // Lets a row that gets the focus copy its text into the name field; see ListTextRow.
  items[1].linkedField = &items[0];
  LinkDefaultButton(items);
  const int r = RunFileDialog(d, items, mode, mask, title);
  if (r == kCancel) return err::kOk;
  if (r != 0) return static_cast<Status>(r);
  SetCommand(d, "%s %s", keyword, name);
  return err::kOk;
}

// ---- items ----

MenuItem EditItem(Menus& m, int row, int column, int width, const char* label, int hotLetter,
                  char* buffer) {
  MenuItem it = TextItem(row, column, width, m.Label(label, hotLetter));
  it.kind = DrawEdit;
  it.hotKey = AltKeyOf(hotLetter);
  it.buffer = buffer;
  // Every buffer passed in must hold kFieldSize bytes, whatever the width on the screen.
  it.bufferSize = kFieldSize;
  return it;
}

MenuItem ButtonItem(Menus& m, int row, int column, int width, const char* label, int hotLetter,
                    int result) {
  MenuItem it = TextItem(row, column, width, m.Label(label, hotLetter));
  it.kind = DrawButton;
  it.hotKey = AltKeyOf(hotLetter);
  it.value = result;
  return it;
}

// Positions and sizes are stored in single bytes, so they must lie between 0 and 255. The label is
// not copied.
MenuItem TextItem(int row, int column, int width, const char* label, int height) {
  MenuItem it;
  it.row = static_cast<std::uint8_t>(row);
  it.height = static_cast<std::uint8_t>(height);
  it.column = static_cast<std::uint8_t>(column);
  it.width = static_cast<std::uint8_t>(width);
  it.kind = DrawText;
  it.label = label;
  return it;
}

MenuItem CheckItem(Menus& m, int row, int column, int width, const char* label, int hotLetter,
                   std::uint8_t* flag) {
  MenuItem it = TextItem(row, column, width, m.Label(label, hotLetter));
  it.kind = DrawCheck;
  it.hotKey = AltKeyOf(hotLetter);
  it.variable = flag;
  return it;
}

// Items of one group share the variable and differ in value. Given kAlt3, the digit to mark is '1'
// + 2 = '3'.
MenuItem RadioItem(Menus& m, int row, int column, int width, const char* label, int hotLetter,
                   std::uint8_t* variable, int value) {
  // Alt-1..Alt-4 mark the digit of the label.
  const int letter =
      hotLetter >= key::kAlt1 && hotLetter <= key::kAlt4 ? '1' + hotLetter - key::kAlt1 : hotLetter;
  MenuItem it = TextItem(row, column, width, m.Label(label, letter));
  it.kind = DrawRadio;
  // Values below 0x100 are characters and still need turning into an Alt key; larger ones are key
  // codes already.
  it.hotKey = hotLetter < 0x100 ? AltKeyOf(hotLetter) : hotLetter;
  it.variable = variable;
  it.value = value;
  return it;
}

// The caller still has to set the entries, their count and, if wanted, the linked field.
MenuItem ListItem(Menus& m, int row, int column, int width, int height, const char* label,
                  int hotLetter, RowOperation rowOperation) {
  MenuItem it = TextItem(row, column, width, m.Label(label, hotLetter), height);
  it.kind = DrawList;
  it.hotKey = AltKeyOf(hotLetter);
  it.rowOperation = rowOperation;
  return it;
}

// Shows the dialog until it is cancelled or fieldsFine agrees, and only then calls build. The
// field text lives outside the items, so it is still there on the next pass. Results other than 0
// and kCancel go back as a status.
Status RunCommandDialog(Debugger& d, MenuItem* items, const char* title,
                        const std::function<bool()>& fieldsFine,
                        const std::function<void()>& build) {
  LinkDefaultButton(items);
  for (;;) {
    d.CommandBuffer[0] = '\0';
    const int r = RunDialog(d, items, title);
    if (r == kCancel) return err::kOk;
    if (r != 0) return static_cast<Status>(r);
    if (!fieldsFine()) continue;
    build();
    return err::kOk;
  }
}

void DrawListRow(MenuRun& run, const MenuItem& list, int row, bool focused, const char* text) {
  TextWindow& w = run.window;
  const std::uint8_t saved = w.currentColour;
  w.currentColour = focused ? w.selectColour : w.normalColour;
  WindowGoto(w, list.column, list.row + row);
  // The last column of the list stays free: at width 15, up to 14 characters are written and
  // shorter text is padded to 14, which wipes what the row showed before.
  PutPlainText(w, text, static_cast<int>(strnlen(text, list.width - 1)));
  while (w.cursorColumn < list.column + list.width - 1) PutPlainText(w, " ", 1);
  w.currentColour = saved;
  // Padding left the cursor at the end of the row; put it back at the start of the focused one.
  if (focused) WindowGoto(w, list.column, list.row + row);
}

int ListTextRow(MenuRun& run, MenuItem& list, int state, int index, int active, const char* text,
                const char* key) {
  // list.extra is the index of the top visible row, so with extra 10 the entry 12 is drawn on row
  // 2. Rows outside the window are skipped.
  const int row = index - list.extra;
  if (state >= kActivateEnter || row < 0 || row >= list.height) return MenuContinue;
  const bool focused = state != kDrawNormal;
  if (focused && active && key != nullptr && list.linkedField != nullptr) {
    MenuItem& field = *list.linkedField;
    std::snprintf(field.buffer, field.bufferSize, "%s", key);
    // Redraws the field at once so that the screen shows the copied name.
    field.kind(run, field, kDrawNormal);
  }
  DrawListRow(run, list, row, focused, text);
  return MenuContinue;
}

// Without a given index, the first button with result 0 is chosen, or the first button if none has
// 0. In PromptLoop, Cancel is found first and OK then replaces it. The links point into items, so
// the array must not move afterwards.
void LinkDefaultButton(MenuItem* items, int defaultIndex) {
  if (defaultIndex < 0)
    for (int i = 0; items[i].height != 0; ++i)
      if (items[i].kind == DrawButton && (defaultIndex < 0 || items[i].value == 0)) {
        defaultIndex = i;
        if (items[i].value == 0) break;
      }
  if (defaultIndex < 0) return;
  for (int i = 0; items[i].height != 0; ++i)
    if (items[i].kind == DrawButton && i != defaultIndex) items[i].defaultButton = &items[defaultIndex];
}

}  // namespace quarx
