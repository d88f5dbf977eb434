// The viewer's commands: View, NoView, Hex, ASCII, Find, Mode, Source and
// Help.
#include "commands/commands.h"
#include "tui/debugger.h"
#include "commands/dispatcher.h"
#include "tui/dialogs.h"
#include "engine/nexpr.h"
#include "tui/viewer.h"
#include "tui/viewer_rows.h"

namespace quarx {

namespace {
// The cursor is a copy, so skipping blanks here leaves the caller's args where it was. A line end
// counts as no argument, like the final zero.
bool AtEnd(const char* cursor) {
  SkipBlanks(cursor);
  return *cursor == '\0' || *cursor == '\r' || *cursor == '\n';
}

Status Redraw(Debugger& d) { return d.viewer().ShowFileFrom(d.viewer().ViewTop); }
}  // namespace

// With no argument an open file is drawn again from its current top line; with none open, the
// dialog builds the command to run.
Status CmdView(Debugger& d, const char* args) {
  Viewer& v = d.viewer();
  if (!AtEnd(args)) {
    if (Status s = v.OpenViewFile(-1, args); s != err::kOk) return s;
  } else if (!v.FileOpen()) {
    return RunBuiltCommand(d, ViewFileDialog(d));
  }
  return Redraw(d);
}

Status CmdHelp(Debugger& d, const char*) {
  Viewer& v = d.viewer();
  if (Status s = v.OpenViewPath(-1, d.HelpFilePath); s != err::kOk) return s;
  return Redraw(d);
}

Status CmdNoView(Debugger& d, const char*) {
  d.viewer().NoView();
  return err::kOk;
}

Status CmdHex(Debugger& d, const char*) {
  d.viewer().ViewHex = true;
  return Redraw(d);
}

Status CmdAscii(Debugger& d, const char*) {
  d.viewer().ViewHex = false;
  return Redraw(d);
}

Status CmdFind(Debugger& d, const char* args) { return d.viewer().Find(args); }

Status CmdMode(Debugger& d, const char* args) {
  Viewer& v = d.viewer();
  if (!AtEnd(args)) {
    const char* cursor = args;
    std::uint16_t mode = 0;
    if (Status s = EvalNumber(d, cursor, mode); s != err::kOk) return s;
    // The mode is unsigned, so one test covers the range: 3 is refused and ViewMode keeps its old
    // value.
    if (mode > kViewSource) return err::kIllegalValue;
    v.ViewMode = static_cast<std::uint8_t>(mode);
  }
  ViewerRows& rows = d.rows();
  // ViewAddress is where the next page continues, so it goes back to the first row's address;
  // otherwise a change of mode would also move a page on.
  rows.ViewAddress = rows.ViewHome;
  v.ShowCodeAt(rows.ViewAddress, 0);
  return err::kOk;
}

Status CmdSource(Debugger& d, const char* args) {
  ViewerRows& rows = d.rows();
  if (!AtEnd(args)) {
    const char* cursor = args;
    if (Status s = EvalAddress(d, cursor, rows.ViewAddress); s != err::kOk) return s;
  }
  // Without an argument ViewAddress still holds the continuation, so a bare Source shows the next
  // page. ViewHome is set first because ShowCodeAt takes ViewAddress by reference.
  rows.ViewHome = rows.ViewAddress;
  d.viewer().ShowCodeAt(rows.ViewAddress, 0);
  return err::kOk;
}

}  // namespace quarx
