// The generic prompts that ask for one value and build "keyword value", the
// file dialog, the checks on dialog fields and the two error boxes.
//
// Every dialog leaves its command line in CommandBuffer; a cancelled one
// leaves it empty and returns 0, so nothing runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/status.h"
#include "tui/textmenu.h"

namespace quarx {

class Debugger;

// CommandBuffer := keyword.
Status RunKeyword(Debugger& d, const char* keyword);

Status ExpressionPrompt(Debugger& d, const char* keyword, const char* title);
Status ExpressionPromptPrefilled(Debugger& d, const char* keyword, const char* title);
Status AddressPrompt(Debugger& d, const char* keyword, const char* title);
Status StringPrompt(Debugger& d, const char* keyword);

// mode "r" or "w"; name and mask are buffers of kFieldSize bytes.
Status FileDialog(Debugger& d, const char* mode, char* name, char* mask, const char* keyword,
                  const char* title);

// True when a field holds nothing but blanks and tabs.
bool IsBlank(const char* text);

// Field checks: on failure the "Error in Parameter" box is shown and the
// field's hot key pushed back, so the rerun dialog starts in that field.
Status ValidateNotEmpty(Debugger& d, MenuItem& field);
Status ValidateExpression(Debugger& d, MenuItem& field);
Status ValidateOptionalExpression(Debugger& d, MenuItem& field);
Status CheckFileField(Debugger& d, const char* mode, MenuItem& field);

// The "Error" box with the failing command line; nothing for an empty
// message.
Status ErrorDialog(Debugger& d, const std::string& message, const char* line);
Status ParameterErrorDialog(Debugger& d, const std::string& message, const MenuItem& field);
// 0 for Overwrite, -16 for Cancel.
Status ConfirmOverwrite(Debugger& d, const std::string& message, const MenuItem& field);

// Runs a dialog on the menu colours with the Debugger as owner.
int RunDialog(Debugger& d, MenuItem* items, const char* title);

// Writes "format" into CommandBuffer, cut at its length.
void SetCommand(Debugger& d, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Items of dialog tables.  Labels get their hot-letter markers from the
// Menus label pool; hotLetter 0 gives an item that cannot take the focus.
class Menus;
MenuItem EditItem(Menus& m, int row, int column, int width, const char* label, int hotLetter,
                  char* buffer);
MenuItem ButtonItem(Menus& m, int row, int column, int width, const char* label, int hotLetter,
                    int result);
MenuItem TextItem(int row, int column, int width, const char* label, int height = 1);
MenuItem CheckItem(Menus& m, int row, int column, int width, const char* label, int hotLetter,
                   std::uint8_t* flag);
MenuItem RadioItem(Menus& m, int row, int column, int width, const char* label, int hotLetter,
                   std::uint8_t* variable, int value);
MenuItem ListItem(Menus& m, int row, int column, int width, int height, const char* label,
                  int hotLetter, RowOperation rowOperation);

// For the row operations of the dialogs' own lists.  DrawListRow writes
// text in a row of the list, cut and padded to its width, in the selection
// colour when focused, and leaves the cursor at the row's start then.
// ListTextRow draws the row that index shows, if it is in view; as the
// current row of the active list it first puts key (when not null) into
// the linked field, so the dialog's buttons act on the row under the
// cursor.
void DrawListRow(MenuRun& run, const MenuItem& list, int row, bool focused, const char* text);
int ListTextRow(MenuRun& run, MenuItem& list, int state, int index, int active, const char* text,
                const char* key);

// The loop of a dialog that builds one command line: binds its buttons to
// the default one and runs it until it is cancelled (0, CommandBuffer
// left empty), fails (its error), or is accepted with fields that pass
// fieldsFine, when build writes the line (0).  A failing check has shown
// its error and put the focus on its field for the rerun.
Status RunCommandDialog(Debugger& d, MenuItem* items, const char* title,
                        const std::function<bool()>& fieldsFine,
                        const std::function<void()>& build);

// Binds every other button to the default one (items[defaultIndex], or
// the first button with result 0).
void LinkDefaultButton(MenuItem* items, int defaultIndex = -1);

// Runs a file dialog whose table starts with the name field, the file list
// and the mask line, until the entry is a file name that passes the check
// for mode and the caller's extra check.  Returns 0 (accepted), -1
// (cancelled) or another result of the dialog.
int RunFileDialog(Debugger& d, MenuItem* items, const char* mode, char* mask, const char* title,
                  Status (*extraCheck)(Debugger& d, MenuItem* items) = nullptr);

}  // namespace quarx
