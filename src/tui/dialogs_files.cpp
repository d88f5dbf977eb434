// The dialogs that choose a file: Play, Record, View, Capture, Trace,
// View Trace, Load and Save.
#include <cstring>
#include <string>

#include "tui/debugger.h"
#include "commands/dispatcher.h"
#include "tui/dialogs.h"
#include "tui/menus.h"
#include "tui/prompts.h"
#include "engine/capture.h"
#include "commands/memory_commands.h"
#include "engine/trace.h"

namespace quarx {
namespace {

// Result of the Cancel button. OK gives 0, and the dialogs here hand back other values as a
// Status.
constexpr int kCancel = -1;

// A file-name field that mirrors a name the commands keep as a string.
void Load(char* buffer, const std::string& text) {
  // strncpy writes no terminator when the text fills the space, so the last byte is set by hand; a
  // longer name is cut to kFieldSize - 1 characters.
  std::strncpy(buffer, text.c_str(), kFieldSize - 1);
  buffer[kFieldSize - 1] = '\0';
}

// Runs FileDialog on a mask the program keeps as a string; a typed mask
// stays for the next time.
Status FileDialogOn(Debugger& d, const char* mode, char* name, std::string& spec,
                    const char* keyword, const char* title) {
  Menus& m = d.menus();
  Load(m.Mask, spec);
  const Status s = FileDialog(d, mode, name, m.Mask, keyword, title);
  // Copied back whatever the status, so a mask typed before Cancel is kept too.
  spec = m.Mask;
  return s;
}

// The first three items of every file dialog.
void FileItems(Menus& m, MenuItem* items, char* name, char* mask) {
  // Fills entries 0 to 2; callers put their own items from index 3 on.
  items[0] = EditItem(m, 2, 4, 52, "File Name", 'N', name);
  items[1] = ListItem(m, 5, 4, 15, 10, "Files", 'F', DrawStringRow);
  // Points into the caller's array, which therefore has to stay in place while the dialog runs.
  items[1].linkedField = &items[0];
  items[2] = TextItem(16, 4, 52, mask);
}

}  // namespace

Status RunBuiltCommand(Debugger& d, Status dialogResult) {
  // A cancelled dialog also returns kOk, and only its empty line tells it from a confirmed one.
  // Without the second test an empty command would be executed.
  if (dialogResult != err::kOk || d.CommandBuffer[0] == '\0') return dialogResult;
  return ExecuteCommand(d, d.CommandBuffer);
}

Status PlayDialog(Debugger& d) {
  return FileDialogOn(d, "r", d.menus().PlayFileName, d.settings.PlaySpec, "Play",
                      "Play File of Commands");
}

Status RecordDialog(Debugger& d) {
  Menus& m = d.menus();
  // Nine entries are filled. The calls below are given no count, so the tenth stays
  // default-constructed as the end of the table; a new item needs a larger array.
  MenuItem items[10];
  FileItems(m, items, m.PlayFileName, m.Mask);
  items[3] = TextItem(6, 24, 14, "Record Current", 3);
  items[4] = CheckItem(m, 6, 24, 14, "Breakpoints", 'B', &m.RecordBreakpoints);
  items[5] = CheckItem(m, 7, 24, 14, "Watches", 'W', &m.RecordWatches);
  items[6] = CheckItem(m, 8, 24, 14, "Symbols", 'S', &m.RecordSymbols);
  items[7] = ButtonItem(m, 11, 42, 10, "OK", 'O', 0);
  items[8] = ButtonItem(m, 14, 42, 10, "Cancel", 'C', kCancel);
  LinkDefaultButton(items);
  Load(m.Mask, d.settings.PlaySpec);
  const int r = RunFileDialog(d, items, "w", m.Mask, "Record Commands to File");
  // Saved before the result is looked at, so the mask survives Cancel and errors.
  d.settings.PlaySpec = m.Mask;
  if (r == kCancel) return err::kOk;
  if (r != 0) return static_cast<Status>(r);
  // The ticked boxes become one word of letters: breakpoints and symbols with the name a.txt give
  // "RECORD a.txt BS". With no box ticked, only the name follows the keyword.
  SetCommand(d, "RECORD %s %s%s%s", m.PlayFileName, m.RecordBreakpoints ? "B" : "",
             m.RecordWatches ? "W" : "", m.RecordSymbols ? "S" : "");
  return err::kOk;
}

Status ViewFileDialog(Debugger& d) {
  return FileDialogOn(d, "r", d.menus().ViewFileName, d.settings.ViewSpec, "View", "View File");
}

Status CaptureDialog(Debugger& d) {
  Capture& c = d.capture();
  // While a capture is active there is no file to choose, so the bare keyword runs at once and no
  // dialog opens.
  if (c.CaptureActive()) return RunKeyword(d, "Capture");
  Menus& m = d.menus();
  Load(m.CaptureFileName, c.CaptureFileName);
  const Status s = FileDialogOn(d, "w", m.CaptureFileName, c.CaptureSpec, "Capture",
                                "Capture Disassembly and Target Output to File");
  // The edited name goes back to the capture even after Cancel, so the next dialog starts from it.
  c.CaptureFileName = m.CaptureFileName;
  return s;
}

Status TraceMenu(Debugger& d) {
  Trace& t = d.trace();
  // As with Capture, an active trace skips the dialog and runs the bare keyword.
  if (t.TraceActive) return RunKeyword(d, "Trace");
  Menus& m = d.menus();
  Load(m.TraceFileName, t.TraceFileName);
  const Status s = FileDialogOn(d, "w", m.TraceFileName, d.settings.TraceSpec, "Trace",
                                "Open Execution Trace File");
  t.TraceFileName = m.TraceFileName;
  return s;
}

Status ViewTraceMenu(Debugger& d) {
  Trace& t = d.trace();
  Menus& m = d.menus();
  // Starts from the same name and mask as TraceMenu, so the file last chosen for tracing is
  // offered for viewing.
  Load(m.TraceFileName, t.TraceFileName);
  const Status s = FileDialogOn(d, "r", m.TraceFileName, d.settings.TraceSpec, "ViewTrace",
                                "View Execution Trace File");
  t.TraceFileName = m.TraceFileName;
  return s;
}

namespace {

// Load and Save share their file name and mask with the commands.
template <typename BuildCommand>
Status HexFileDialog(Debugger& d, MenuItem* items, const char* mode, const char* title,
                     Status (*extraCheck)(Debugger&, MenuItem*), BuildCommand build) {
  Menus& m = d.menus();
  MemoryCommands& mem = d.memory();
  Load(m.LoadFileName, mem.LoadFileName);
  Load(m.Mask, mem.LoadSpec);
  LinkDefaultButton(items);
  const int r = RunFileDialog(d, items, mode, m.Mask, title, extraCheck);
  // Mask and name are written back before the result is tested, so both outlast Cancel. The
  // command line is built only after OK, from the texts as they then stand.
  mem.LoadSpec = m.Mask;
  mem.LoadFileName = m.LoadFileName;
  if (r == kCancel) return err::kOk;
  if (r != 0) return static_cast<Status>(r);
  build();
  return err::kOk;
}

}  // namespace

Status LoadDialog(Debugger& d) {
  Menus& m = d.menus();
  MenuItem items[7];
  FileItems(m, items, m.LoadFileName, m.Mask);
  items[3] = EditItem(m, 5, 21, 35, "Offset", 't', m.OffsetText);
  items[4] = ButtonItem(m, 11, 42, 10, "OK", 'O', 0);
  items[5] = ButtonItem(m, 14, 42, 10, "Cancel", 'C', kCancel);
  // The check is passed as a plain function pointer, so its lambda cannot capture and gets the
  // items as an argument; it[3] is the Offset field. The builder is a template parameter and may
  // capture.
  return HexFileDialog(
      d, items, "r", "Load File to Memory",
      [](Debugger& dd, MenuItem* it) { return ValidateOptionalExpression(dd, it[3]); },
      [&] { SetCommand(d, "Load %s %s", m.LoadFileName, m.OffsetText); });
}

Status SaveDialog(Debugger& d) {
  Menus& m = d.menus();
  MenuItem items[8];
  FileItems(m, items, m.LoadFileName, m.Mask);
  items[3] = EditItem(m, 5, 21, 35, "Address expression", 'A', m.AddressText);
  items[4] = EditItem(m, 8, 21, 35, "Size", 'S', m.SizeText);
  items[5] = ButtonItem(m, 11, 42, 10, "OK", 'O', 0);
  items[6] = ButtonItem(m, 14, 42, 10, "Cancel", 'C', kCancel);
  // Address and size are both required, unlike Load's offset. The address is checked first, and
  // its failure is returned without looking at the size.
  return HexFileDialog(
      d, items, "w", "Save Memory to File",
      [](Debugger& dd, MenuItem* it) {
        if (Status s = ValidateExpression(dd, it[3]); s != err::kOk) return s;
        return ValidateExpression(dd, it[4]);
      },
      [&] { SetCommand(d, "Save %s %s %s", m.LoadFileName, m.AddressText, m.SizeText); });
}

}  // namespace quarx
