/*
 * Shares one area of the screen between the watch rows and the data window below them. The entries
 * are kept, so Draw can lay them out again for a new width or height. Draw works from the pane's
 * previous height, which must therefore match the rows currently taken from the data window.
 */
#include "tui/watch_pane.h"

#include <algorithm>

#include "tui/debugger.h"
#include "tui/window_system.h"

namespace quarx {

std::vector<std::string> WatchPane::Rows(int width) const {
  std::vector<std::string> rows;
  for (const Entry& e : entries_) {
    std::string row = e.label;
    for (const std::string& element : e.elements) {
      const int column = std::min(static_cast<int>(row.size()), width);
      // At width 80 a row of 75 takes an element of 5 but not of 6.
      if (width - static_cast<int>(element.size()) < column) {
        rows.push_back(row);
        row = "  ";
      }
      row += element;
    }
    rows.push_back(row);
  }
  return rows;
}

void WatchPane::Show(std::vector<Entry> entries) {
  entries_ = std::move(entries);
  Draw();
}

void WatchPane::LaidOut() {
  // The data window already has these rows back; keeping the old height would count them twice in
  // Draw.
  pane_.height = 0;
  Draw();
}

void WatchPane::Draw() {
  TextWindow& data = d_.DataWindow;
  const int areaTop = data.top - pane_.height;
  const int areaHeight = data.height + pane_.height;
  const std::vector<std::string> rows = Rows(data.width);
  // Output keeps its rows first: in an area of 13, 20 watch rows are cut to 11 and the rest are
  // not drawn.
  const int height =
      std::clamp(static_cast<int>(rows.size()), 0, std::max(0, areaHeight - kOutputRows));
  if (height != pane_.height) MoveWindowRows(data, areaTop + height, areaHeight - height);

  pane_.system = data.system;
  pane_.top = static_cast<std::uint8_t>(areaTop);
  pane_.height = static_cast<std::uint8_t>(height);
  pane_.left = data.left;
  pane_.width = data.width;
  pane_.normalColour = pane_.currentColour = data.normalColour;
  if (height == 0) return;
  MouseHidden hidden(*data.system);
  data.system->ScreenFill(' ', pane_.normalColour, pane_.top, pane_.left,
                          pane_.top + height - 1, pane_.left + pane_.width - 1);
  // As cells: a character watch over a control byte shows its glyph rather
  // than moving the output.
  for (int r = 0; r < height; ++r) {
    pane_.cursorRow = static_cast<std::uint8_t>(r);
    pane_.cursorColumn = 0;
    PutPlainText(pane_, rows[r].data(), static_cast<int>(rows[r].size()));
  }
}

}  // namespace quarx
