#include "tui/layout.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tui/debugger.h"
#include "tui/function_keys.h"
#include "engine/watches.h"
#include "tui/viewer.h"
#include "tui/watch_pane.h"
#include "tui/viewer_rows.h"
#include "tui/window_system.h"
#include "engine/registers.h"

namespace quarx {
namespace {

struct Geometry {
  int row, height, column, width;
};

void Place(TextWindow& w, Geometry g, std::uint8_t normal, std::uint8_t highlight,
           std::uint8_t select) {
  w.top = static_cast<std::uint8_t>(g.row);
  w.height = static_cast<std::uint8_t>(g.height);
  w.left = static_cast<std::uint8_t>(g.column);
  w.width = static_cast<std::uint8_t>(g.width);
  w.normalColour = normal;
  w.highlightColour = highlight;
  w.selectColour = select;
}

// Cells of a window's interior rows, carried over a new layout.
struct Carried {
  int rows = 0, columns = 0;
  std::vector<std::uint8_t> cells;
};

Carried Take(const TextWindow& w, int rows, int firstColumn) {
  Carried c;
  c.rows = rows;
  c.columns = w.width - firstColumn;
  if (c.rows > 0 && c.columns > 0)
    w.system->ScreenSaveRect(c.cells, w.top, w.left + firstColumn, w.top + rows - 1,
                             w.left + w.width - 1);
  return c;
}

// Puts carried rows from skip on back from a column of the window, as far
// as they fit it.
void Put(TextWindow& w, const Carried& c, int skip, int firstColumn) {
  WindowSystem& ui = *w.system;
  const int rows = std::min(c.rows - skip, static_cast<int>(w.height));
  const int columns = std::min(c.columns, w.width - firstColumn);
  for (int r = 0; r < rows; ++r)
    for (int col = 0; col < columns; ++col) {
      const std::size_t i = (static_cast<std::size_t>(r + skip) * c.columns + col) * 2;
      ui.ScreenPutCell(w.top + r, w.left + firstColumn + col, c.cells[i], c.cells[i + 1]);
    }
}

// What a new layout must not lose: the data window's text and where its
// output goes on, the command line with its prompt and what is typed on
// it, and the watches beside the registers.
struct KeptScreen {
  Carried data, command, watches;
  int watchColumn = 0;  // 0: the registers were never shown, nothing beside them
  int dataCursorRow = 0, dataCursorColumn = 0;
  bool cursorOnCommandLine = false;
  int cursorColumn = 0;
};

KeptScreen Keep(Debugger& d) {
  KeptScreen k;
  const TextWindow& data = d.DataWindow;
  k.data = Take(data, data.height, 0);
  k.dataCursorRow = data.cursorRow;
  k.dataCursorColumn = data.cursorColumn;
  k.command = Take(d.CommandWindow, 1, 0);
  k.watchColumn = d.RegisterTextEnd;
  if (k.watchColumn > 0) k.watches = Take(d.RegisterWindow, 2, k.watchColumn);
  const WindowSystem& ui = d.ui();
  k.cursorOnCommandLine = ui.CursorRow() == d.CommandWindow.top;
  k.cursorColumn = ui.CursorColumn();
  return k;
}

// A shorter data window loses its top rows, as far as the row where output
// goes on stays in it.
void Restore(Debugger& d, const KeptScreen& k) {
  TextWindow& data = d.DataWindow;
  const int skip = std::max(0, k.dataCursorRow + 1 - data.height);
  Put(data, k.data, skip, 0);
  data.cursorRow = static_cast<std::uint8_t>(k.dataCursorRow - skip);
  data.cursorColumn = static_cast<std::uint8_t>(std::min<int>(k.dataCursorColumn, data.width));
  Put(d.CommandWindow, k.command, 0, 0);
  if (k.watchColumn > 0) Put(d.RegisterWindow, k.watches, 0, k.watchColumn);
  if (k.cursorOnCommandLine) d.ui().ScreenSetCursor(d.CommandWindow.top, k.cursorColumn);
}

}  // namespace

Status LayoutScreen(Debugger& d) {
  Settings& s = d.settings;
  WindowSystem& ui = d.ui();
  if (s.ScreenReady)
    ui.WindowSystemShutdown();
  else
    s.ScreenReady = true;
  int rows = ui.WindowSystemInit(s.ScreenLines);
  if (rows < 0) return err::kFatalError;
  s.ScreenLines = rows;

  // Menu bar, registers, status, viewer status and command lines take 7
  // rows; the viewer and the data window share the rest.
  int rest = rows - 7;
  int viewerHeight = rest / 2;
  int dataHeight = rest - viewerHeight;
  int viewerStatusRow = 4 + viewerHeight;
  int dataRow = viewerStatusRow + 1;
  int commandRow = dataRow + dataHeight;
  // The windows take the whole width; the scroll bar keeps the last column.
  const int columns = ui.Columns();
  const int bar = columns - 1;

  auto main = [&](TextWindow& w, Geometry g) {
    Place(w, g, s.MainColor, s.MainHighlight, s.MainSelect);
  };
  auto menu = [&](TextWindow& w, Geometry g) {
    Place(w, g, s.MenuColor, s.MenuHighlight, s.MenuSelect);
  };
  menu(d.MenuBarWindow, {0, 1, 0, columns});
  main(d.RegisterWindow, {1, 2, 0, columns});
  main(d.StatusWindow, {3, 1, 0, columns});
  main(d.ViewerWindow, {4, viewerHeight, 0, bar});
  main(d.ViewerStatusWindow, {viewerStatusRow, 1, 0, bar});
  main(d.DataWindow, {dataRow, dataHeight, 0, bar});
  menu(d.CommandWindow, {commandRow, 2, 0, columns});
  main(d.ScrollBarWindow, {4, viewerHeight + 1 + dataHeight, bar, 1});

  // The scroll bar opens last, so it tops the window stack while nothing
  // else is open (see ScreenResized).
  for (TextWindow* w : {&d.MenuBarWindow, &d.RegisterWindow, &d.StatusWindow, &d.ViewerWindow,
                        &d.DataWindow, &d.ViewerStatusWindow, &d.CommandWindow,
                        &d.ScrollBarWindow})
    if (WindowOpen(*w, 0, nullptr) != err::kOk) return err::kFatalError;

  const std::string rule(columns, '\xC4');
  wprintf(d.ViewerStatusWindow, "\r%s", rule.c_str());
  wprintf(d.StatusWindow, "\r%s", rule.c_str());
  d.watchPane().LaidOut();
  DrawBars(d);
  return err::kOk;
}

void ScreenResized(Debugger& d) {
  WindowSystem& ui = d.ui();
  if (ui.TooSmall()) return;  // the screen stays as it is behind the size notice
  // A dialog or menu open over the screen would be lost under a new layout:
  // the main loop lays the screen out once it is closed.
  if (ui.stackHead != &d.ScrollBarWindow) return;
  if (ui.RowsFor(d.settings.ScreenLines) == ui.Rows() && ui.ColumnsFor() == ui.Columns()) return;
  const KeptScreen kept = Keep(d);
  if (LayoutScreen(d) != err::kOk) return;
  d.rows().Forget();
  d.regs().Changed();
  d.viewer().RefreshForPC();
  Restore(d, kept);
  Viewer& v = d.viewer();
  if (v.FileOpen() && v.ViewWindowRef == &d.DataWindow) v.ShowFileFrom(v.ViewTop);
}

void DrawBars(Debugger& d) {
  DrawMenuBar(d);
  WindowGoto(d.CommandWindow, 0, 0);
  wprintf(d.CommandWindow, "\n\n");
  DrawFunctionKeyBar(d);
}

}  // namespace quarx
