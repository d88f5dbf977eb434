// The rows at the top of the data window that the data-window watches
// take.  The data window itself moves down below them, so what the target
// program and the commands write there scrolls in the rows that are left
// and is never drawn over by a watch.
#pragma once

#include <string>
#include <vector>

#include "tui/textwind.h"

namespace quarx {

class Debugger;

class WatchPane {
 public:
  // The data window keeps at least this many rows for its own output.
  static constexpr int kOutputRows = 2;

  struct Entry {
    std::string label;                  // " 1) name = "
    std::vector<std::string> elements;  // each element's text, as shown
  };

  explicit WatchPane(Debugger& d) : d_(d) {}

  // Shows the watches in this order; none gives the rows back to the data
  // window.
  void Show(std::vector<Entry> entries);
  // The screen was laid out again and the data window has all its rows:
  // take the rows the watches need again and draw them.
  void LaidOut();

  // The rows the watches take (none: height 0).
  const TextWindow& window() const { return pane_; }
  // The entries as rows of the data window's width: an element that does
  // not fit on a row goes to the next, after two blanks.
  std::vector<std::string> Rows(int width) const;

 private:
  void Draw();

  Debugger& d_;
  TextWindow pane_;
  std::vector<Entry> entries_;
};

}  // namespace quarx
