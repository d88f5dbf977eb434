// The file view: opening, reading and drawing a file line by line, the
// status line and the scroll bar.
//
// File text, file names and symbol names never go through wprintf's
// formatting buffer: they are written as plain cells, so no file can reach
// its length limit and no byte of a file is taken for a colour marker.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "tui/debugger.h"
#include "commands/dispatcher.h"
#include "engine/nexpr.h"
#include "engine/file_open.h"
#include "engine/source_files.h"
#include "tui/viewer.h"
#include "tui/viewer_rows.h"
#include "tui/textwind.h"
#include "tui/window_system.h"
#include "engine/disassembler.h"
#include "engine/registers.h"

namespace quarx {

namespace {
constexpr char kRule = '\xC4';
constexpr int kStatusColumn = 15;

void PutText(TextWindow& w, const std::string& text) {
  PutPlainText(w, text.data(), static_cast<int>(text.size()));
}

// A file name in at most room characters: a long one keeps its end, the
// file's own name, after "...".
std::string FittedName(const std::string& name, int room) {
  if (static_cast<int>(name.size()) <= room) return name;
  if (room <= 3) return std::string(std::max(room, 0), '.');
  // A name of 20 characters in a room of 10 becomes "..." and its last 7.
  return "..." + name.substr(name.size() - (room - 3));
}

// The rest of the window row as horizontal rule.
void FillRule(TextWindow& w) {
  const std::string rule(w.width > w.cursorColumn ? w.width - w.cursorColumn : 0, kRule);
  PutText(w, rule);
}
}  // namespace

Viewer::~Viewer() {
  CloseFile();
  d_.DataWindow.beforeWrite = nullptr;  // it would call this viewer
}

void Viewer::CloseFile() {
  if (ViewFile != nullptr) std::fclose(ViewFile);
  ViewFile = nullptr;
  // The reader was given this file in OpenViewPath; without the reset it would be left with a
  // closed one.
  reader_.Reset(nullptr);
}

Status Viewer::OpenViewFile(int sourceIndex, const char* name) {
  const char* cursor = name;
  std::string token(std::strlen(name) + 1, '\0');
  const int length = NextToken(cursor, BlankDelimiters, token.data(), static_cast<int>(token.size()));
  token.resize(length);
  // The old view goes even when no name follows: the error is returned with the view closed.
  if (FileOpen()) NoView();
  if (token.empty()) return err::kNoFileSpecified;
  return OpenViewPath(sourceIndex, token);
}

// Opens a path as given, without splitting it at blanks as OpenViewFile does. The old view is
// closed first, so a failed open leaves none. A known source file goes to the viewer window and
// has an index; any other file goes to the data window with index -1. The new file is not drawn
// here: ShowFileFrom does that.
Status Viewer::OpenViewPath(int sourceIndex, const std::string& path) {
  if (FileOpen()) NoView();
  if (path.empty()) return err::kNoFileSpecified;
  ViewFile = OpenFileAnyCase(path);
  if (ViewFile == nullptr) {
    return Status::Text("Cannot open " + path);
  }
  ViewFileName = path;
  SourceFiles& sources = d_.sources();
  if (sourceIndex == -1) sourceIndex = sources.FindSourceFile(path);
  if (sources.ValidFile(sourceIndex)) {
    ViewFileIndex = sourceIndex;
    ViewLineTotal = sources.SourceLineCount(sourceIndex);
    ViewWindowRef = &d_.ViewerWindow;
  } else {
    ViewFileIndex = -1;
    ViewLineTotal = 0;
    ViewWindowRef = &d_.DataWindow;
  }
  reader_.Reset(ViewFile);
  // Zero means not counted yet. The count is stored back with the source file through the returned
  // reference, so opening it again can skip the pass.
  if (ViewLineTotal == 0) {
    ViewLineTotal = reader_.CountLines();
    if (ViewFileIndex != -1) sources.SourceLineCount(ViewFileIndex) = ViewLineTotal;
  }
  hexLines_ = reader_.CountHexLines();
  ViewTop = 1;
  ViewColumn = 0;
  reader_.Reset(ViewFile);
  return err::kOk;
}

std::uint32_t Viewer::LineTotal() { return ViewHex ? hexLines_ : ViewLineTotal; }

// Find and DrawFileLine both read here, so they follow the same text or hex choice. A negative
// length means there is no such line.
int Viewer::ReadFileLine(std::uint32_t n) {
  return ViewHex ? reader_.ReadHexLine(n) : reader_.ReadTextLine(n);
}

void Viewer::ShowViewStatus(std::uint32_t line) {
  ViewTop = line;
  TextWindow& w = d_.ViewerStatusWindow;
  WindowGoto(w, kStatusColumn, 0);
  w.currentColour = w.normalColour;
  char where[64];
  int length = std::snprintf(where, sizeof where, " line %u of %u ", line, LineTotal());
  if (ViewColumn != 0)
    std::snprintf(where + length, sizeof where - length, "column %u ", ViewColumn);
  wprintf(w, " File ");
  const int room = w.width - w.cursorColumn - static_cast<int>(std::strlen(where));
  PutText(w, FittedName(ViewFileName, room));
  PutText(w, where);
  FillRule(w);
}

// Draws the file with line at the top and remembers it in ViewTop through ShowViewStatus. Without
// an open file it does nothing and succeeds.
Status Viewer::ShowFileFrom(std::uint32_t line) {
  if (!FileOpen()) return err::kOk;
  if (ViewWindowRef == nullptr) ViewWindowRef = &d_.DataWindow;
  const std::uint32_t total = LineTotal();
  if (line > total) line = total;
  if (line < 1) line = 1;
  const bool inData = ViewWindowRef == &d_.DataWindow;
  // Must come before anything is written to the data window: it saves what is there and takes off
  // the hook that would close the view at the first row.
  if (inData) CoverDataWindow();
  ShowViewStatus(line);
  const bool inViewer = ViewWindowRef == &d_.ViewerWindow;
  if (inViewer) codePage_ = false;
  for (int r = 0; r < ViewWindowRef->height; ++r) {
    TargetAddress address;
    if (ViewMode == kViewMixed && ViewFileIndex != -1 &&
        d_.sources().FindLineAddress(ViewFileIndex, line + r, address) == 0) {
      ShowCodeAt(address, r);
      d_.rows().ViewAddress = address;
      if (inViewer) codePage_ = false;  // the page starts at the file's line, not at ViewHome
      return err::kOk;
    }
    DrawFileLine(line + r, r);
  }
  DrawScrollBar();
  // Set only now that the rows are drawn; from here on the next other write to the data window
  // closes the view first.
  if (inData) d_.DataWindow.beforeWrite = [this] { NoView(); };
  return err::kOk;
}

void Viewer::CoverDataWindow() {
  TextWindow& w = d_.DataWindow;
  w.beforeWrite = nullptr;  // the file's own rows go on
  // A second save would keep the file's own rows in place of what they cover.
  if (covered_.kept) return;
  covered_ = {true, w.top, w.left, w.height, w.width, w.cursorRow, w.cursorColumn, {}};
  w.system->ScreenSaveRect(covered_.cells, w.top, w.left, w.top + w.height - 1,
                           w.left + w.width - 1);
}

// The window as it was, unless it has moved since: then it is blank.
void Viewer::UncoverDataWindow() {
  TextWindow& w = d_.DataWindow;
  w.beforeWrite = nullptr;
  if (!covered_.kept) return;
  covered_.kept = false;
  const int bottom = w.top + w.height - 1, right = w.left + w.width - 1;
  MouseHidden hidden(*w.system);
  if (covered_.top == w.top && covered_.left == w.left && covered_.height == w.height &&
      covered_.width == w.width) {
    w.system->ScreenRestoreRect(covered_.cells, w.top, w.left, bottom, right);
    w.cursorRow = static_cast<std::uint8_t>(covered_.cursorRow);
    w.cursorColumn = static_cast<std::uint8_t>(covered_.cursorColumn);
  } else {
    w.system->ScreenFill(' ', w.normalColour, w.top, w.left, bottom, right);
    w.cursorRow = w.cursorColumn = 0;
  }
  std::vector<std::uint8_t>().swap(covered_.cells);
}

void Viewer::DrawFileLine(std::uint32_t line, int row) {
  TextWindow& w = *ViewWindowRef;
  ViewerRows& rows = d_.rows();
  const bool viewerRow = &w == &d_.ViewerWindow && ViewerRows::ValidRow(row);
  WindowGoto(w, 0, row);
  w.currentColour = w.normalColour;
  wprintf(w, "\r");  // clears the row
  const int length = ReadFileLine(line);
  if (length < 0) {
    ViewAtEnd = true;
    if (viewerRow) {
      // Past the end the row stays blank and loses the address a former page gave it.
      rows.LineAddress[row] = kNoAddress;
      rows.LineFlags[row] = 0;
    }
    return;
  }
  bool pcRow = false;
  if (ViewFileIndex != -1) {
    TargetAddress address;
    std::uint8_t flags = ViewerRows::kSourceRow;
    w.currentColour = w.selectColour;
    if (d_.sources().FindLineAddress(ViewFileIndex, line, address) == 0) {
      // A line whose code lies in several pieces shows the one the PC is at.
      if (PCStartsPieceOf(line)) address = d_.regs().CurrentPC;
      pcRow = SameAddress(d_, address, d_.regs().CurrentPC) == 0;
      if (pcRow) flags |= ViewerRows::kPCRow;
      const Disassembler& dis = d_.dis();
      const char mark = dis.HasBreakpoint && dis.HasBreakpoint(d_, address) ? '*' : ' ';
      // All three forms fill 8 columns, such as "02:8000*", so the source text starts at the same
      // place on each line.
      if (IsMapped(d_, address.offset))
        wprintf(w, "%02X:%04X%c", address.page, address.offset, mark);
      else
        wprintf(w, "   %04X%c", address.offset, mark);
    } else {
      address = kNoAddress;
      wprintf(w, "%8s", "");
    }
    if (viewerRow) {
      rows.LineAddress[row] = address;
      rows.LineFlags[row] = flags;
    }
    w.currentColour = ViewMode == kViewMixed ? w.highlightColour : w.normalColour;
  }
  if (pcRow || (FoundLine != 0 && line == FoundLine)) w.currentColour = w.selectColour;
  if (length > ViewColumn) PutPlainText(w, LineText() + ViewColumn, length - ViewColumn);
  // The rest of the row is blank already; the found line's colour ends here.
  w.currentColour = w.normalColour;
  ViewAtEnd = false;
}

// Looks up the line from the PC, so it can also match a piece other than the one FindLineAddress
// gives for the line.
bool Viewer::PCStartsPieceOf(std::uint32_t line) const {
  int index = -1;
  const SourceFiles& sources = d_.sources();
  if (sources.FindLineByAddress(d_.regs().CurrentPC, &index) != 0) return false;
  const LineRecord& r = sources.Line(index);
  return r.file == ViewFileIndex && r.line == line;
}

void Viewer::DrawScrollBar() {
  if (ViewWindowRef == nullptr) return;
  const TextWindow& view = *ViewWindowRef;
  TextWindow& bar = d_.ScrollBarWindow;
  const int height = view.height;
  const std::uint32_t total = LineTotal() == 0 ? 1 : LineTotal();
  const int thumb = 1 + static_cast<int>(static_cast<std::uint64_t>(height > 2 ? height - 2 : 0) *
                                         ViewTop / total);
  bar.currentColour = bar.normalColour;
  for (int r = 0; r < height; ++r) {
    // The view may start on another screen row than the bar, so rows are matched by screen
    // position and those off the bar skipped.
    const int barRow = view.top + r - bar.top;
    if (barRow < 0 || barRow >= bar.height) continue;
    char cell = '\xB0';
    if (r == 0)
      cell = '\x1E';
    else if (r == height - 1)
      cell = '\x1F';
    else if (r == thumb)
      cell = '\xB1';
    WindowGoto(bar, 0, barRow);
    PutPlainText(bar, &cell, 1);
  }
}

// Closes the file, puts back what it covered and blanks the status line and the bar. The pattern
// and direction of Find stay for the next file.
void Viewer::NoView() {
  CloseFile();
  UncoverDataWindow();
  ViewFileIndex = -1;
  FoundLine = 0;
  ViewWindowRef = nullptr;
  TextWindow& status = d_.ViewerStatusWindow;
  WindowGoto(status, 0, 0);
  status.currentColour = status.normalColour;
  FillRule(status);
  TextWindow& bar = d_.ScrollBarWindow;
  bar.currentColour = bar.normalColour;
  for (int r = 0; r < bar.height; ++r) {
    WindowGoto(bar, 0, r);
    PutPlainText(bar, " ", 1);
  }
}

Status Viewer::Find(const char* args) {
  if (!FileOpen()) return err::kNoFileSpecified;
  const char* cursor = args;
  SkipBlanks(cursor);
  bool directionGiven = false;
  if (*cursor == '+' || *cursor == '-') {
    FindDirection = *cursor == '+' ? 1 : -1;
    directionGiven = true;
    ++cursor;
    SkipBlanks(cursor);
  }
  std::string text = cursor;
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  std::int64_t line;
  if (!text.empty()) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    FindPattern = text;
    line = ViewTop;
    if (!directionGiven) FindDirection = 1;
  } else {
    // No text means repeat: the line at the top, where the last hit was put, is left out, while a
    // new pattern starts with it.
    line = static_cast<std::int64_t>(ViewTop) + FindDirection;
  }
  if (!FindPattern.empty()) {
    for (; line > 0 && line <= UINT32_MAX; line += FindDirection) {
      const int length = ReadFileLine(static_cast<std::uint32_t>(line));
      if (length < 0) break;
      // Both sides are in capitals, so case does not count; in the hex view the hex line's text is
      // searched.
      std::string upper(LineText(), length);
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (upper.find(FindPattern) != std::string::npos) {
        FoundLine = static_cast<std::uint32_t>(line);
        return ShowFileFrom(FoundLine);
      }
    }
  }
  // A miss leaves the view in place and only drops the found line.
  FoundLine = 0;
  return FindDirection > 0 ? err::kNotFoundForward : err::kNotFoundBackward;
}

}  // namespace quarx
