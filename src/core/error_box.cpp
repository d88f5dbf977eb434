#include "core/error_box.h"

#include "core/debugger.h"
#include "ui/keys.h"
#include "ui/window_system.h"

namespace quarx {
namespace {

constexpr int kBoxWidth = 56;
constexpr int kBoxHeight = 9;
constexpr int kOkColumn = 25;
constexpr int kOkRow = 7;

bool ClosesBox(WindowSystem& ui, const TextWindow& box, int code) {
  if (code == key::kEnter || code == key::kEsc || code == key::kSpace || code == 'o' ||
      code == 'O' || code == AltKeyOf('o'))
    return true;
  return code == key::kMouseUp && ui.MouseRow == box.top + kOkRow &&
         ui.MouseColumn >= box.left + kOkColumn && ui.MouseColumn < box.left + kOkColumn + 6;
}

}  // namespace

void ShowErrorBox(Debugger& d, const std::string& message, const char* line) {
  if (message.empty()) return;
  WindowSystem& ui = d.ui();
  TextWindow box;
  box.system = &ui;
  box.width = kBoxWidth;
  box.height = kBoxHeight;
  box.left = (80 - kBoxWidth) / 2;
  box.top = static_cast<std::uint8_t>((ui.Rows() - kBoxHeight) / 2);
  box.normalColour = d.MenuBarWindow.normalColour;
  box.highlightColour = d.MenuBarWindow.highlightColour;
  box.selectColour = d.MenuBarWindow.selectColour;
  if (WindowOpen(box, 2, "Error") != err::kOk) return;
  WindowGoto(box, 2, 1);
  wprintf(box, "%.52s", message.c_str());
  WindowGoto(box, 2, 3);
  wprintf(box, "Command was:");
  WindowGoto(box, 4, 4);
  wprintf(box, ">%.*s<", kBoxWidth - 6, line);
  WindowGoto(box, kOkColumn, kOkRow);
  wprintf(box, "\xFD  \xFEO\xFDK  \xFF");
  WindowGoto(box, kOkColumn + 2, kOkRow);
  ui.Beep();
  while (!ClosesBox(ui, box, ui.GetKey())) {
  }
  WindowClose(box);
}

}  // namespace quarx
