// The Options menu's dialogs: a colour setting and the communications port.
#include <cstdio>
#include <cstring>

#include "tui/debugger.h"
#include "tui/dialogs.h"
#include "tui/menus.h"
#include "tui/prompts.h"
#include "tui/keys.h"
#include "tui/window_system.h"

namespace quarx {
namespace {

constexpr int kCancel = -1;

// Every text attribute, sixteen to a row, each shown in itself.  It takes
// no input: focusing or clicking it only places the cursor on it.
int ColorGrid(MenuRun& run, MenuItem& it, int state) {
  TextWindow& w = run.window;
  // Activation is ignored, so the grid never ends the dialog or changes the Color field.
  if (state >= kActivateEnter) return MenuContinue;
  if (state == kDrawNormal) {
    // Each cell sets the window's current colour, so the old one is put back afterwards; otherwise
    // later output would take on the last cell's attribute.
    const std::uint8_t saved = w.currentColour;
    w.currentColour = w.normalColour;
    WindowFrame(w, it.column, it.row, 32, 8, 1, nullptr);
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 16; ++c) {
        // Row and column are the two hex digits: row 2, column 5 is 37, shown as "25". Eight rows
        // cover 00 to 7F, and sixteen cells of two characters fill the width of 32.
        w.currentColour = static_cast<std::uint8_t>(r * 16 + c);
        WindowGoto(w, it.column + 2 * c, it.row + r);
        char text[3];
        std::snprintf(text, sizeof text, "%02X", r * 16 + c);
        PutPlainText(w, text, 2);
      }
    w.currentColour = saved;
  }
  // Reached by the focus states as well as after drawing, so the cursor rests on the grid's first
  // cell.
  WindowGoto(w, it.column, it.row);
  return MenuContinue;
}

std::uint8_t ColourSetting(const Settings& s, const char* keyword) {
  struct Named {
    const char* keyword;
    std::uint8_t Settings::*setting;
  };
  static constexpr Named kColours[] = {
      {"MainColor", &Settings::MainColor},   {"MainHighlight", &Settings::MainHighlight},
      {"MainSelect", &Settings::MainSelect}, {"MenuColor", &Settings::MenuColor},
      {"MenuHighlight", &Settings::MenuHighlight}, {"MenuSelect", &Settings::MenuSelect},
  };
  // Names are compared with exact case; one missing from the table yields 0, so a new colour
  // setting needs an entry here.
  for (const Named& n : kColours)
    if (std::strcmp(n.keyword, keyword) == 0) return s.*n.setting;
  return 0;
}

}  // namespace

Status ColourDialog(Debugger& d, const char* keyword) {
  Menus& m = d.menus();
  std::snprintf(m.ValueText, kFieldSize, "%02X", ColourSetting(d.settings, keyword));
  // A text item supplies the place and the height of 8; replacing its row function with ColorGrid
  // makes it the grid.
  MenuItem grid = TextItem(6, 4, 32, nullptr, 8);
  grid.kind = ColorGrid;
  MenuItem items[] = {
      EditItem(m, 2, 4, 10, "Color", 'L', m.ValueText),
      grid,
      ButtonItem(m, 5, 42, 10, "OK", 'O', 0),
      ButtonItem(m, 8, 42, 10, "Cancel", 'C', kCancel),
      MenuItem{},
  };
  // With keyword MainColor and 1F typed, the line is "MainColor 1F".
  return RunCommandDialog(
      d, items, keyword, [&] { return ValidateExpression(d, items[0]) == err::kOk; },
      [&] { SetCommand(d, "%s %s", keyword, m.ValueText); });
}

Status CommPortDialog(Debugger& d) {
  Menus& m = d.menus();
  std::snprintf(m.ValueText, kFieldSize, "%u", d.settings.BaudRate);
  // The radio buttons work on this byte, so the current port has to be copied in before the dialog
  // opens to show as chosen.
  m.PortChoice = static_cast<std::uint8_t>(d.settings.CommPort);
  MenuItem items[] = {
      EditItem(m, 2, 4, 20, "Baud Rate", 'B', m.ValueText),
      TextItem(5, 4, 20, "Port"),
      RadioItem(m, 6, 4, 20, "Fake target", 'F', &m.PortChoice, 0),
      RadioItem(m, 7, 4, 20, "COM1", key::kAlt1, &m.PortChoice, 1),
      RadioItem(m, 8, 4, 20, "COM2", key::kAlt1 + 1, &m.PortChoice, 2),
      RadioItem(m, 9, 4, 20, "COM3", key::kAlt1 + 2, &m.PortChoice, 3),
      RadioItem(m, 10, 4, 20, "COM4", key::kAlt4, &m.PortChoice, 4),
      ButtonItem(m, 5, 30, 10, "OK", 'O', 0),
      ButtonItem(m, 8, 30, 10, "Cancel", 'C', kCancel),
      MenuItem{},
  };
  // The radio value becomes the digit after COM: the second port with 9600 gives "COM2 9600", and
  // the fake target is sent as "COM0".
  return RunCommandDialog(
      d, items, "Communications Port", [&] { return ValidateExpression(d, items[0]) == err::kOk; },
      [&] { SetCommand(d, "COM%u %s", m.PortChoice, m.ValueText); });
}

}  // namespace quarx
