/*
 * Builds the message for a terminal that is too small, as one sentence or as a full grid of cells.
 * The grid version tries its texts from longest to shortest, wraps each to the width and centres
 * the first one that fits the height.
 */
#include "tui/size_notice.h"

#include <sstream>

#include "tui/window_system.h"

namespace quarx {

namespace {

// Words joined into lines of at most width characters; a word longer than
// that is cut.
std::vector<std::string> Wrapped(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string line;
  for (std::string word; words >> word;) {
    if (static_cast<int>(word.size()) > width) word.resize(width);
    // The extra 1 is the joining blank: at width 10, "Quarx" and "needs" take 11, so the second
    // word starts a new line.
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::string TerminalSizeText(int rows, int columns) {
  return "The terminal has " + std::to_string(columns) + " columns and " + std::to_string(rows) +
         " rows; Quarx needs at least " + std::to_string(WindowSystem::kMinColumns) +
         " columns and " + std::to_string(WindowSystem::kMinRows) + " rows";
}

std::vector<Cell> SizeNoticeCells(int rows, int columns) {
  std::vector<Cell> cells(static_cast<std::size_t>(rows) * columns);
  // Wrapping and centring need at least one column.
  if (columns <= 0) return cells;
  // The full notice where it fits, shorter ones on very small terminals.
  const std::string size = std::to_string(columns) + "x" + std::to_string(rows);
  const std::string texts[] = {
      TerminalSizeText(rows, columns) + ". Enlarge the terminal to go on; keys typed meanwhile wait.",
      "Terminal " + size + " too small: Quarx needs " + std::to_string(WindowSystem::kMinColumns) +
          "x" + std::to_string(WindowSystem::kMinRows),
      "Too small"};
  std::vector<std::string> lines;
  for (const std::string& text : texts) {
    lines = Wrapped(text, columns);
    // If no text fits, lines keeps the shortest one and the drawing loop cuts it at the last row.
    if (static_cast<int>(lines.size()) <= rows) break;
  }
  const int count = static_cast<int>(lines.size());
  // Three lines on ten rows start at row 3, as the division rounds down.
  const int top = count < rows ? (rows - count) / 2 : 0;
  for (int i = 0; i < count && top + i < rows; ++i) {
    // Never negative, because Wrapped keeps each line within columns.
    const int left = (columns - static_cast<int>(lines[i].size())) / 2;
    for (std::size_t c = 0; c < lines[i].size(); ++c)
      cells[static_cast<std::size_t>(top + i) * columns + left + c].ch =
          static_cast<std::uint8_t>(lines[i][c]);
  }
  return cells;
}

}  // namespace quarx
