// The one-line editor of the command prompt and the dialog fields.
#include <algorithm>
#include <cstring>

#include "tui/keys.h"
#include "tui/textwind.h"
#include "tui/window_system.h"

namespace quarx {

namespace {

constexpr int kLanding = 5;  // characters kept visible past a scrolled edge
// History lines are 81 bytes, so this leaves one for the terminator.
constexpr int kHistoryLine = 80;

struct Editor {
  TextWindow& w;
  int fieldWidth;
  char* buffer;
  int maxLength;
  char (*history)[81];
  int* historyIndex;
  int historyCount;

  int startColumn = 0;
  int len = 0;
  int pos = 0;
  int scroll = 0;
  int leftMark = 0;
  bool overwrite = false;
  // True while the whole text counts as selected: the next typed character replaces it, other
  // editing keys only drop the selection.
  bool fresh = false;
  int browse = 0;

  void Paint();
  bool Act(int key);  // false when editing stops
  void Recall(int index);
  void Insert(int ch);
  void Delete();
  bool OnField(int column, int row) const;
};

// The field has fieldWidth cells, the last for the right marker or a blank. In a 20-cell field,
// moving to position 19 gives scroll 19 + 5 - 19 = 5; the left marker takes one cell, so the text
// shown ends before position 5 + 19 - 1 = 23.
void Editor::Paint() {
  const int w1 = fieldWidth - 1;
  w.cursorColumn = static_cast<std::uint8_t>(startColumn);
  if (fresh) w.currentColour = w.selectColour;
  if (pos < scroll)
    scroll = pos - kLanding;
  else if (scroll + w1 <= pos)
    scroll = pos + kLanding - w1;
  if (scroll <= 0) {
    scroll = 0;
    leftMark = 0;
  } else {
    PutPlainText(w, "\x11", 1);
    leftMark = 1;
  }
  const int end = scroll + w1 - leftMark;
  const int shown = std::min(len, end) - scroll;
  if (shown > 0) PutPlainText(w, buffer + scroll, shown);
  w.currentColour = w.normalColour;
  if (len > end) {
    PutPlainText(w, "\x10", 1);
  } else {
    for (int i = 0; i < end + 1 - len; ++i) PutPlainText(w, " ", 1);
  }
  WindowGoto(w, startColumn + leftMark + pos - scroll, w.cursorRow);
}

// The buffer needs maxLength + 1 bytes, as a longer history line is cut at maxLength and
// terminated there.
void Editor::Recall(int index) {
  std::strncpy(buffer, history[index], static_cast<std::size_t>(maxLength));
  buffer[maxLength] = '\0';
  len = pos = static_cast<int>(std::strlen(buffer));
  fresh = true;
}

void Editor::Delete() {
  if (pos >= len) return;
  // len - pos bytes take the terminator along: with "abc" and pos 1, "c" and the zero move down.
  std::memmove(buffer + pos, buffer + pos + 1, static_cast<std::size_t>(len - pos));
  --len;
}

void Editor::Insert(int ch) {
  if (fresh) {
    buffer[0] = '\0';
    pos = len = 0;
  }
  if (len >= maxLength) return;
  // At the end of the text overwrite mode has to insert as well, or the terminator would be
  // overwritten.
  if (!overwrite || pos == len) {
    std::memmove(buffer + pos + 1, buffer + pos, static_cast<std::size_t>(len - pos + 1));
    ++len;
  }
  buffer[pos++] = static_cast<char>(ch);
}

bool Editor::OnField(int column, int row) const {
  const int first = w.left + startColumn;
  return row == static_cast<std::uint8_t>(w.top + w.cursorRow) && column >= first &&
         column <= first + fieldWidth - 2;
}

bool Editor::Act(int key) {
  using namespace key;
  switch (key) {
    case kUp: case kCtrlUp: case kAltUp:
      if (historyCount == 0) return false;
      browse = (browse + historyCount - 1) % historyCount;
      // The slot at *historyIndex is the one the next line will fill, so Up stops short of it:
      // with 5 slots, index 2 and browse 3, it steps to 2 and back to 3.
      if (browse == *historyIndex) browse = (browse + 1) % historyCount;
      Recall(browse);
      return true;
    case kDown: case kCtrlDown: case kAltDown:
      if (historyCount == 0) return false;
      if (browse == *historyIndex)
        history[browse][0] = '\0';
      else
        browse = (browse + 1) % historyCount;
      Recall(browse);
      return true;
    case kEnter: case kEsc: case kTab:
      return false;
    case kMouseDown: case kMouseUp: case kMouseDrag: {
      WindowSystem& s = *w.system;
      // A click elsewhere ends the edit and is returned as the end key.
      if (!OnField(s.MouseColumn, s.MouseRow)) return false;
      if (key == kMouseUp) return true;
      // With scroll 5, a click 10 cells into the field gives 10 + 5 - 1 = 14, the marker cell
      // taken off.
      pos = std::clamp(s.MouseColumn - w.left - startColumn + scroll - leftMark, 0, len);
      break;
    }
    case kLeft: if (pos > 0) --pos; break;
    case kRight: if (pos < len) ++pos; break;
    case kCtrlLeft: case kAltLeft:
      if (pos > 0)
        do --pos;
        while (pos > 0 && buffer[pos - 1] != ' ');
      break;
    case kCtrlRight: case kAltRight:
      while (pos < len)
        if (buffer[pos++] == ' ') break;
      break;
    case kHome: pos = 0; break;
    case kEnd: pos = len; break;
    case kIns:
      overwrite = !overwrite;
      w.system->CursorShape(overwrite ? CursorStyle::kHalfBlock : w.system->StartupCursorShape());
      break;
    case kBackspace:
      if (pos > 0) --pos;
      Delete();
      break;
    case kDel: Delete(); break;
    default:
      // Keys the editor has no use for end the edit, for the caller to handle.
      if (key >= 0x100) return false;
      if (key < 0x20)
        w.system->Beep();
      else
        Insert(key);
  }
  // Cleared only after Insert has seen it; a recalled line returns earlier and stays fresh.
  fresh = false;
  return true;
}

}  // namespace

int EditLine(TextWindow& w, int fieldWidth, char* buffer, int maxLength, int* endKey,
             char (*history)[81], int* historyIndex, int historyCount) {
  Editor e{w, fieldWidth, buffer, maxLength, history, historyIndex, historyCount};
  if (historyCount < 0 || history == nullptr || historyIndex == nullptr) e.historyCount = 0;
  e.startColumn = w.cursorColumn;
  e.len = e.pos = static_cast<int>(std::strlen(buffer));
  e.fresh = e.len > 0;
  if (e.historyCount != 0) {
    *historyIndex = ((*historyIndex % e.historyCount) + e.historyCount) % e.historyCount;
    e.browse = *historyIndex;
  }
  int key = 0;
  do {
    e.Paint();
    key = w.system->GetKey();
  } while (e.Act(key));
  *endKey = key;
  if (e.historyCount != 0 && e.len > 0) {
    // Stored whichever key ended the edit; an empty line takes no slot.
    std::strncpy(history[*historyIndex], buffer, kHistoryLine);
    history[*historyIndex][kHistoryLine] = '\0';
    *historyIndex = (*historyIndex + 1) % e.historyCount;
  }
  w.system->CursorShape(w.system->StartupCursorShape());
  return e.len;
}

}  // namespace quarx
