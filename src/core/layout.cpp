/*
 * Divides the screen into eight windows and redraws it when its number of rows changes.
 * LayoutScreen starts the window system, works out the rows, places and opens the windows, then
 * draws the rules and bars. ScreenResized runs it again and afterwards refills the registers and
 * the viewer, which a new layout does not draw.
 */
#include "core/layout.h"

#include <string>

#include "core/debugger.h"
#include "core/function_keys.h"
#include "memory/watches.h"
#include "source/viewer.h"
#include "source/viewer_rows.h"
#include "ui/window_system.h"
#include "z80/registers.h"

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

}  // namespace

Status LayoutScreen(Debugger& d) {
  Settings& s = d.settings;
  WindowSystem& ui = d.ui();
  // A second layout must close the running window system before starting it anew.
  if (s.ScreenReady)
    ui.WindowSystemShutdown();
  else
    s.ScreenReady = true;
  int rows = ui.WindowSystemInit(s.ScreenLines);
  if (rows < 0) return err::kFatalError;
  // Keeps the number of rows really obtained, which may differ from the number asked for.
  s.ScreenLines = rows;

  // Menu bar, registers, status, viewer status and command lines take 7
  // rows; the viewer and the data window share the rest.
  int rest = rows - 7;
  // An odd row goes to the data window. With 26 rows, rest is 19, the viewer gets 9 and the data
  // window 10; the viewer status is row 13, data starts at 14 and the command window takes rows 24
  // and 25.
  int viewerHeight = rest / 2;
  int dataHeight = rest - viewerHeight;
  int viewerStatusRow = 4 + viewerHeight;
  int dataRow = viewerStatusRow + 1;
  int commandRow = dataRow + dataHeight;

  auto main = [&](TextWindow& w, Geometry g) {
    Place(w, g, s.MainColor, s.MainHighlight, s.MainSelect);
  };
  auto menu = [&](TextWindow& w, Geometry g) {
    Place(w, g, s.MenuColor, s.MenuHighlight, s.MenuSelect);
  };
  menu(d.MenuBarWindow, {0, 1, 0, 80});
  main(d.RegisterWindow, {1, 2, 0, 80});
  main(d.StatusWindow, {3, 1, 0, 80});
  main(d.ViewerWindow, {4, viewerHeight, 0, 79});
  main(d.ViewerStatusWindow, {viewerStatusRow, 1, 0, 79});
  main(d.DataWindow, {dataRow, dataHeight, 0, 79});
  menu(d.CommandWindow, {commandRow, 2, 0, 80});
  // Runs down column 79 beside the viewer, its status line and the data window, which are 79 wide
  // to leave it room; the + 1 is the status line.
  main(d.ScrollBarWindow, {4, viewerHeight + 1 + dataHeight, 79, 1});

  for (TextWindow* w : {&d.MenuBarWindow, &d.RegisterWindow, &d.StatusWindow, &d.ViewerWindow,
                        &d.DataWindow, &d.ViewerStatusWindow, &d.CommandWindow,
                        &d.ScrollBarWindow})
    if (WindowOpen(*w, 0, nullptr) != err::kOk) return err::kFatalError;

  const std::string rule(80, '\xC4');
  wprintf(d.ViewerStatusWindow, "\r%s", rule.c_str());
  wprintf(d.StatusWindow, "\r%s", rule.c_str());
  // Comes after the loop above, so the windows are already open.
  d.watches().ScreenLaidOut();
  DrawBars(d);
  return err::kOk;
}

void ScreenResized(Debugger& d) {
  WindowSystem& ui = d.ui();
  if (ui.RowsFor(d.settings.ScreenLines) == ui.Rows()) return;
  if (LayoutScreen(d) != err::kOk) return;
  d.rows().Forget();
  d.regs().ShowRegisters(&d.RegisterWindow);
  d.viewer().RefreshForPC();
}

void DrawBars(Debugger& d) {
  DrawMenuBar(d);
  WindowGoto(d.CommandWindow, 0, 0);
  wprintf(d.CommandWindow, "\n\n");
  DrawFunctionKeyBar(d);
}

}  // namespace quarx
