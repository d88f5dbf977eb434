// The viewer: the upper part of the screen (ViewerWindow, the status line
// under it and the scroll bar at the right edge).  It shows a file (a
// source file with its address column in the ViewerWindow, any other file
// in the DataWindow), or target code from an address as instructions,
// source mixed with instructions, or source lines only; after every stop
// it follows the program counter, redrawing as few rows as it can.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/status.h"
#include "base/target_address.h"
#include "engine/line_reader.h"

namespace quarx {

class Debugger;
struct TextWindow;

enum ViewModes : std::uint8_t { kViewInstructions = 0, kViewMixed = 1, kViewSource = 2 };

class Viewer {
 public:
  explicit Viewer(Debugger& d) : d_(d) {}
  ~Viewer();
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // File view.
  // Opens the first token of name (View's argument); sourceIndex -1 looks
  // the name up among the source files.
  Status OpenViewFile(int sourceIndex, const char* name);
  // Opens exactly this path (the help file, whose directory may hold blanks).
  Status OpenViewPath(int sourceIndex, const std::string& path);
  Status ShowFileFrom(std::uint32_t line);
  void NoView();
  Status Find(const char* args);
  bool FileOpen() const { return ViewFile != nullptr; }
  // Text or hex line n of the open file, in LineText(); -1 beyond the end.
  int ReadFileLine(std::uint32_t n);
  const char* LineText() const { return reader_.Text(); }

  // Code view.
  void ShowCodeAt(TargetAddress& address, int startRow);
  Status RefreshForPC();
  Status RefreshAddress(TargetAddress address);
  // Draws the viewer window again the way it was last drawn, the code view
  // from its first address or the source file from its top line, so that
  // it shows the names, lines and memory as they are now.
  void RedrawShown();

  // Keys and the scroll bar: 0 when used, else the key or -1.
  int ViewerKey(int key);
  int ViewerMouse(int event);

  std::FILE* ViewFile = nullptr;
  std::string ViewFileName;
  int ViewFileIndex = -1;
  TextWindow* ViewWindowRef = nullptr;
  // Line numbers are 32-bit so files of any length scroll to their end.
  std::uint32_t ViewTop = 1;
  std::uint32_t ViewLineTotal = 0;
  std::uint16_t ViewColumn = 0;
  bool ViewAtEnd = false;
  bool ViewHex = false;
  std::uint32_t FoundLine = 0;
  std::string FindPattern;
  int FindDirection = 1;
  std::uint8_t ViewMode = kViewInstructions;

 private:
  void CloseFile();
  // Lines of the file in the form shown: counted text lines, or hex lines.
  std::uint32_t LineTotal();
  void ShowViewStatus(std::uint32_t line);
  void DrawFileLine(std::uint32_t line, int row);
  // True when a piece of the viewed file's line starts at the PC.
  bool PCStartsPieceOf(std::uint32_t line) const;
  void DrawScrollBar();
  void DrawSourceLine(int file, int row, std::uint32_t line);
  void FileLineRow(int file, int row, std::uint32_t line);
  // Redraws one ViewerWindow row in place: 1 when it cannot (the whole
  // page must be drawn again), else the status of the redraw.
  Status RedrawRow(int row, bool& redrawAll);
  void RedrawPage();
  void ReadToEnd();
  // A file shown in the DataWindow covers what the window showed: it is
  // kept, and given back when the file view closes, which it does as soon
  // as anything else writes to the window.
  void CoverDataWindow();
  void UncoverDataWindow();

  Debugger& d_;
  bool codePage_ = false;  // the viewer window holds the code view from ViewHome
  LineReader reader_;
  std::uint32_t hexLines_ = 1;
  struct Covered {
    bool kept = false;
    int top = 0, left = 0, height = 0, width = 0, cursorRow = 0, cursorColumn = 0;
    std::vector<std::uint8_t> cells;
  } covered_;
};

}  // namespace quarx
