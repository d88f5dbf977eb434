// Scrolling the file view with the keys and the scroll bar.
#include "tui/debugger.h"
#include "tui/viewer.h"
#include "tui/keys.h"
#include "tui/textwind.h"
#include "tui/window_system.h"

namespace quarx {

namespace {
// The subtraction is done only when it stays above zero, as a 16-bit column would wrap: 5 back by
// 8 gives 0.
std::uint16_t ColumnBack(std::uint16_t column, int by) {
  return static_cast<std::uint16_t>(column > by ? column - by : 0);
}
}  // namespace

void Viewer::ReadToEnd() {
  const int height = ViewWindowRef->height;
  std::uint32_t past = hexLines_ + 1;
  if (!ViewHex) {
    past = ViewTop;
    while (ReadFileLine(past) >= 0 && past < UINT32_MAX) ++past;
  }
  ViewTop = past > static_cast<std::uint32_t>(height) + 1 ? past - height : 1;
}

int Viewer::ViewerKey(int key) {
  if (!FileOpen()) return key;
  if (ViewWindowRef == nullptr) ViewWindowRef = &d_.DataWindow;
  const int height = ViewWindowRef->height;
  switch (key) {
    case key::kHome: ViewColumn = 0; break;
    case key::kEnd: {
      const int length = ReadFileLine(ViewTop);
      const int shown = ViewWindowRef->width - 8;
      // A line of 200 in a width of 80 gives 72 shown and column 128. A short line, or -1 from a
      // failed read, gives column 0.
      ViewColumn = static_cast<std::uint16_t>(length > shown ? length - shown : 0);
      break;
    }
    case key::kLeft: ViewColumn = ColumnBack(ViewColumn, 1); break;
    case key::kShiftTab:
    case key::kCtrlLeft: ViewColumn = ColumnBack(ViewColumn, 8); break;
    case key::kRight: if (ViewColumn < LineReader::kMaxLine) ++ViewColumn; break;
    case key::kTab:
    case key::kCtrlRight:
      if (ViewColumn < LineReader::kMaxLine) ViewColumn = static_cast<std::uint16_t>(ViewColumn + 8);
      break;
    case key::kDown: if (!ViewAtEnd) ++ViewTop; break;
    case key::kUp: if (ViewTop > 1) --ViewTop; break;
    case key::kPgDn: if (!ViewAtEnd) ViewTop += height; break;
    case key::kPgUp: ViewTop = ViewTop > static_cast<std::uint32_t>(height) ? ViewTop - height : 1; break;
    case key::kCtrlHome:
    case key::kCtrlPgUp:
      // Start again from the file as it is now on disk.
      reader_.Reset(ViewFile);
      ViewTop = 1;
      break;
    case key::kCtrlEnd:
    case key::kCtrlPgDn: ReadToEnd(); break;
    default: return key;
  }
  ShowFileFrom(ViewTop);
  return 0;
}

int Viewer::ViewerMouse(int event) {
  if (event != key::kMouseDown && event != key::kMouseDrag) return -1;
  if (ViewWindowRef == nullptr || !FileOpen()) return -1;
  WindowSystem& ui = d_.ui();
  const TextWindow& view = *ViewWindowRef;
  const int row = ui.MouseRow - view.top;
  if (ui.MouseColumn != d_.ScrollBarWindow.left || row < 0 || row >= view.height) return -1;
  if (row == 0) {
    ui.MouseRepeat();
    // The pushed-back key comes out of the next GetKey, so the bar's end rows scroll by one line
    // through the ordinary key path.
    ui.UngetKey(key::kUp);
  } else if (row == view.height - 1) {
    ui.MouseRepeat();
    ui.UngetKey(key::kDown);
  } else {
    // The rows between the two ends map onto the whole file: height 22, 1000 lines and row 11 give
    // 1 + 10 * 1000 / 20 = 501. The product is 64-bit so that long files don't overflow, and a row
    // between the ends means a height of at least 3, so the divisor is never zero.
    ShowFileFrom(1 + static_cast<std::uint32_t>(static_cast<std::uint64_t>(row - 1) * LineTotal() /
                                                (view.height - 2)));
  }
  return 0;
}

}  // namespace quarx
