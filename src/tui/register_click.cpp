/*
 * Turns a mouse release over the register window into a chosen register, with title and
 * hexadecimal value ready for a prompt. The screen position is checked against the window first,
 * then made relative to its left edge and matched against the columns of the register table.
 */
#include "tui/register_click.h"

#include <cstdio>

#include "tui/debugger.h"
#include "target/link.h"
#include "tui/keys.h"
#include "tui/window_system.h"
#include "target/register_table.h"
#include "engine/registers.h"

namespace quarx {

int RegisterAtColumn(int column, bool mappedWindow) {
  int chosen = -1, last = 0;
  for (int i = 0; RegisterTable[i].name[0] != '\0'; ++i) {
    last = i;
    const int end = RegisterTable[i].column;
    // A row with a negative column cannot be picked. Among the rest the nearest end wins: with
    // ends at 3, 8 and 13, a click at 5 picks 8.
    if (end < 0 || end < column) continue;
    if (chosen < 0 || end < RegisterTable[chosen].column) chosen = i;
  }
  // The last row is PG, which has a field only while paging is in use.
  if (chosen == last && !mappedWindow) return -1;
  return chosen;
}

int RegisterWindowClickSelection(Debugger& d, int event, RegisterClick& click) {
  const TextWindow& w = d.RegisterWindow;
  const int row = d.ui().MouseRow, column = d.ui().MouseColumn;
  if (event != key::kMouseUp || row < w.top || row >= w.top + w.height || column < w.left ||
      column >= w.left + w.width)
    return -1;
  const bool mapped = d.link().MappedLow != d.link().MappedHigh;
  const int index = RegisterAtColumn(column - w.left, mapped);
  if (index < 0) return -1;
  click.index = index;
  std::snprintf(click.title, sizeof click.title, "%s %s", "Register", RegisterTable[index].name);
  std::snprintf(click.value, sizeof click.value, "%X", d.regs().RegisterValue(index));
  return 0;
}

}  // namespace quarx
