// The code view: target code from an address as instructions, source lines
// mixed with instructions, or source lines only (following the line table
// in address order, so a page may pass through several files), and the
// refresh after a stop that redraws only the old and new PC rows when both
// are on screen.
#include <utility>
#include <vector>

#include "tui/debugger.h"
#include "engine/nexpr.h"
#include "engine/source_files.h"
#include "tui/viewer.h"
#include "tui/viewer_rows.h"
#include "tui/textwind.h"
#include "engine/disassembler.h"
#include "tui/disassembly_row.h"
#include "engine/registers.h"

namespace quarx {

namespace {

bool Shows(Debugger& d, TargetAddress row, TargetAddress address) {
  return !(row == kNoAddress) && SameAddress(d, row, address) == 0;
}

// Lines shown after a line start when no later record of its file bounds
// them.
constexpr std::uint32_t kOpenEndedLines = 9999;

// The source lines a page in Source mode has shown.  The code of one line
// may lie in several pieces (a loop's test after its body): following the
// line table would show the line, and the lines after it, once per piece.
class PageLines {
 public:
  // True the first time a line is offered.
  bool Add(int file, std::uint32_t line) {
    for (const auto& [f, l] : lines_)
      if (f == file && l == line) return false;
    lines_.emplace_back(file, line);
    return true;
  }

 private:
  std::vector<std::pair<int, std::uint32_t>> lines_;
};
}  // namespace

void Viewer::FileLineRow(int file, int row, std::uint32_t line) {
  TextWindow& w = d_.ViewerWindow;
  WindowGoto(w, 0, row);
  w.currentColour = w.normalColour;
  const char* name = d_.sources().ValidFile(file) ? d_.sources().FileName(file) : "";
  wprintf(w, "\rFile ");
  PutPlainText(w, name, static_cast<int>(std::char_traits<char>::length(name)));
  wprintf(w, " line %u", line);
  if (ViewerRows::ValidRow(row)) {
    d_.rows().LineAddress[row] = kNoAddress;
    d_.rows().LineFlags[row] = ViewerRows::kSourceRow;
  }
}

void Viewer::DrawSourceLine(int file, int row, std::uint32_t line) {
  if (FileOpen() && file == ViewFileIndex && ViewWindowRef == &d_.ViewerWindow)
    DrawFileLine(line, row);
  else
    FileLineRow(file, row, line);
}

void Viewer::ShowCodeAt(TargetAddress& address, int startRow) {
  SourceFiles& sources = d_.sources();
  Disassembler& dis = d_.dis();
  const int height = d_.ViewerWindow.height;
  bool statusWritten = startRow != 0;
  const bool sourceOnly = ViewMode == kViewSource;
  PageLines shown;
  TargetAddress a = address;
  if (!sourceOnly) dis.ReadAhead(a, height - startRow);
  for (int row = startRow; row < height; ++row) {
    int index = -1;
    const bool lineStart = ViewMode != kViewInstructions && sources.FindLineByAddress(a, &index) == 0;
    int file = 0;
    std::uint32_t line = 0;
    if (lineStart) {
      const LineRecord& r = sources.Line(index);
      file = r.file;
      line = r.line;
      if (!statusWritten) {
        statusWritten = true;
        if (!(FileOpen() && file == ViewFileIndex)) OpenViewFile(file, sources.FileName(file));
        if (FileOpen()) ShowViewStatus(line);
      }
      if (!sourceOnly || shown.Add(file, line))
        DrawSourceLine(file, row, line);
      else
        --row;  // shown on this page already: the row stays free
    }
    if (ViewMode == kViewSource && lineStart) {
      if (index + 1 < sources.LineCount()) a = sources.Line(index + 1).address;
    } else {
      if (ViewMode == kViewMixed && lineStart && ++row >= height) break;  // a stays: the next page starts here
      if (DisassembleLine(d_, 0, a, row, d_.ViewerWindow) < 0)
        a.offset = static_cast<std::uint16_t>(a.offset + 1);  // nothing decoded; carry on
      else
        a = dis.NextAddress();
    }
    if (lineStart) {
      std::uint32_t following = kOpenEndedLines;
      if (index + 1 < sources.LineCount() && sources.Line(index + 1).file == file) {
        const std::uint32_t next = sources.Line(index + 1).line;
        following = next > line ? next - line - 1 : 0;
      }
      for (std::uint32_t k = 1; k <= following && row + 1 < height; ++k)
        if (!sourceOnly || shown.Add(file, line + k)) DrawSourceLine(file, ++row, line + k);
    }
  }
  // A page from the top that shows no line of the file view's source file
  // leaves its title and scroll bar describing nothing on screen.
  if (!statusWritten && ViewWindowRef == &d_.ViewerWindow) NoView();
  DrawScrollBar();
  address = a;
  if (startRow == 0) codePage_ = true;
}

void Viewer::RedrawPage() {
  ViewerRows& rows = d_.rows();
  rows.ViewAddress = rows.ViewHome;
  ShowCodeAt(rows.ViewAddress, 0);
}

Status Viewer::RedrawRow(int row, bool& redrawAll) {
  ViewerRows& rows = d_.rows();
  const TargetAddress address = rows.LineAddress[row];
  if (rows.LineFlags[row] & ViewerRows::kSourceRow) {
    int index = -1;
    if (d_.sources().FindLineByAddress(address, &index) != 0 || !FileOpen() ||
        d_.sources().Line(index).file != ViewFileIndex) {
      redrawAll = true;
      return err::kOk;
    }
    DrawSourceLine(ViewFileIndex, row, d_.sources().Line(index).line);
    return err::kOk;
  }
  return DisassembleLine(d_, 0, address, row, d_.ViewerWindow);
}

Status Viewer::RefreshForPC() {
  ViewerRows& rows = d_.rows();
  const TargetAddress pc = d_.regs().CurrentPC;
  const int height = d_.ViewerWindow.height;
  bool shown = false;
  for (int r = 0; r < height && ViewerRows::ValidRow(r); ++r)
    if (Shows(d_, rows.LineAddress[r], pc)) shown = true;
  bool redrawAll = !shown;
  for (int r = 0; !redrawAll && r < height && ViewerRows::ValidRow(r); ++r) {
    if (rows.LineFlags[r] & ViewerRows::kPCRow)
      if (Status s = RedrawRow(r, redrawAll); s < 0) return s;
    if (!redrawAll && Shows(d_, rows.LineAddress[r], pc))
      if (Status s = RedrawRow(r, redrawAll); s < 0) return s;
  }
  if (redrawAll) {
    rows.ViewAddress = rows.ViewHome = pc;
    ShowCodeAt(rows.ViewAddress, 0);
  }
  return err::kOk;
}

void Viewer::RedrawShown() {
  if (codePage_)
    RedrawPage();
  else if (FileOpen() && ViewWindowRef == &d_.ViewerWindow)
    ShowFileFrom(ViewTop);
}

Status Viewer::RefreshAddress(TargetAddress address) {
  ViewerRows& rows = d_.rows();
  bool redrawAll = false;
  for (int r = 0; !redrawAll && r < d_.ViewerWindow.height && ViewerRows::ValidRow(r); ++r)
    if (Shows(d_, rows.LineAddress[r], address))
      if (Status s = RedrawRow(r, redrawAll); s < 0) return s;
  if (redrawAll) RedrawPage();
  return err::kOk;
}

}  // namespace quarx
