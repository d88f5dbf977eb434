// List boxes with their scroll bar, string rows and file lists.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/allocator.h"
#include "tui/keys.h"
#include "tui/textmenu.h"
#include "tui/window_system.h"

namespace quarx {
namespace {

// Draws scrolling list boxes, runs their key and mouse loop while they have the focus, and
// supplies them with sorted file names. A MenuItem carries the shared state: value is the entry
// count, extra the first visible entry and extra2 the cursor, and Limit brings the last two back
// into range before rows are drawn. DrawList changes these fields and paints through the item's
// rowOperation, which for string lists also copies the chosen entry into a linked edit field.
// FileList owns the strings that such an item merely points to, so it has to outlive the item's
// use of them.
constexpr std::uint32_t kDoubleClickTicks = 9;

void DrawScrollBar(TextWindow& w, const MenuItem& it) {
  const int count = it.value, height = it.height;
  if (count <= height) return;
  const int column = it.column + it.width - 1;
  // Cells 0 and height - 1 hold the arrows, so the thumb moves over the height - 2 cells between
  // them. With height 10 and 50 entries, cursor 0 gives cell 1 and cursor 49 gives 1 + 7 * 49 / 49
  // = 8. The early return keeps the divisor above zero.
  const int thumb = height > 3 ? 1 + (height - 3) * it.extra2 / (count - 1) : -1;
  for (int i = 0; i < height; ++i) {
    std::uint8_t ch = 0xB0;
    if (i == 0)
      ch = 0x1E;
    else if (i == height - 1)
      ch = 0x1F;
    else if (i == thumb)
      ch = 0xB1;
    WindowGoto(w, column, it.row + i);
    const char text = static_cast<char>(ch);
    PutPlainText(w, &text, 1);
  }
}

// The frame is one column narrower than the item, so its right border falls on the item's last
// column. The scroll bar uses that same column and must be drawn after the frame.
void DrawListBody(MenuRun& run, MenuItem& it) {
  TextWindow& w = run.window;
  w.currentColour = w.normalColour;
  WindowFrame(w, it.column, it.row, it.width - 1, it.height, 1, it.label);
  for (int i = 0; i < it.height; ++i) it.rowOperation(run, it, kDrawNormal, it.extra + i, 0);
  DrawScrollBar(w, it);
}

void Limit(MenuItem& it) {
  // An empty list has no valid cursor, and std::clamp must not be given an upper bound of -1.
  if (it.value <= 0) {
    it.extra = it.extra2 = 0;
    return;
  }
  // The cursor is settled first because the top entry depends on it. With 20 entries, height 5,
  // cursor 12 and top 3, the last line moves the top to 12 - 5 + 1 = 8.
  it.extra2 = std::clamp(it.extra2, 0, it.value - 1);
  it.extra = std::clamp(it.extra, 0, it.extra2);
  if (it.extra2 >= it.extra + it.height) it.extra = it.extra2 - it.height + 1;
}

// The list's reaction to a mouse event inside its rectangle; true for a
// double click, which accepts the dialog.
bool ListMouse(MenuRun& run, MenuItem& it, int k) {
  WindowSystem& ui = *run.window.system;
  const int top = run.window.top + it.row;
  const int column = ui.MouseColumn - run.window.left - it.column;
  const int count = it.value, height = it.height;
  // The last column acts as a scroll bar only when one is drawn; in a short list it belongs to the
  // entries.
  if (column == it.width - 1 && count > height) {
    if (ui.MouseRow == top || ui.MouseRow == top + height - 1) {
      ui.MouseRepeat();
      // The arrows do not scroll here: the pushed-back key makes the next pass of DrawList move
      // the cursor.
      if (k != key::kMouseUp) ui.UngetKey(ui.MouseRow == top ? key::kUp : key::kDown);
    } else if (k != key::kMouseUp && height > 3) {
      // Inverse of the thumb formula, rounded up so that the thumb lands on the clicked cell. With
      // height 10 and 50 entries, a click on cell 3 gives (49 * 2 + 6) / 7 = 14, and 1 + 7 * 14 /
      // 49 is 3 again.
      it.extra2 = it.extra = ((count - 1) * (ui.MouseRow - top - 1) + height - 4) / (height - 3);
    }
    return false;
  }
  it.extra2 = std::min(it.extra + (ui.MouseRow - top), count - 1);
  if (k != key::kMouseUp) return false;
  const std::uint32_t now = ui.tickSource();
  // The second release must hit the same cell in time. The unsigned difference stays right when
  // the tick counter wraps.
  if (ui.MouseColumn == run.lastClickColumn && ui.MouseRow == run.lastClickRow &&
      now - run.lastClickTime < kDoubleClickTicks) {
    // Forgets the cell, so a third quick click starts a new pair.
    run.lastClickColumn = -1;
    return true;
  }
  run.lastClickColumn = ui.MouseColumn;
  run.lastClickRow = ui.MouseRow;
  run.lastClickTime = now;
  return false;
}

bool InItem(const MenuRun& run, const MenuItem& it) {
  const WindowSystem& ui = *run.window.system;
  const int left = run.window.left + it.column, top = run.window.top + it.row;
  return ui.MouseColumn >= left && ui.MouseColumn < left + it.width && ui.MouseRow >= top &&
         ui.MouseRow < top + it.height;
}

}  // namespace

// A normal draw returns at once. Any other state keeps control in a loop until Enter, a double
// click or a key the list does not handle, which goes back to the driver.
int DrawList(MenuRun& run, MenuItem& it, int state) {
  if (state == kDrawNormal) {
    Limit(it);
    DrawListBody(run, it);
    return MenuContinue;
  }
  WindowSystem& ui = *run.window.system;
  // While inactive, the cursor row is shown without being copied to the linked field. The first
  // Down or Up after keyboard focus therefore only activates the current entry; the next one
  // moves.
  bool active = state == kMousePressed || state == kActivateMouse;
  // Replays the press that gave the list its focus, so the clicked entry is chosen without waiting
  // for another event.
  int pending = active ? key::kMouseDown : 0;
  auto leave = [&](int r) {
    if (it.extra2 < it.value) it.rowOperation(run, it, kDrawNormal, it.extra2, 0);
    return r;
  };
  for (;;) {
    Limit(it);
    const int count = it.value, height = it.height;
    if (it.extra2 < count)
      it.rowOperation(run, it, kDrawFocused, it.extra2, active ? 1 : 0);
    else
      WindowGoto(run.window, it.column, it.row);
    const int k = pending != 0 ? pending : ui.GetKey();
    pending = 0;
    int& top = it.extra;
    int& cursor = it.extra2;
    switch (k) {
      case key::kEnter:
        return leave(0);
      case key::kDown:
        if (active && cursor + 1 < count && ++cursor >= top + height) ++top;
        break;
      case key::kUp:
        if (active && cursor > 0 && --cursor < top) --top;
        break;
      case key::kPgDn:
        // With height 10 and 25 entries, the pages from top 0 put the cursor on 19 and then 24. On
        // the last page only the cursor moves.
        if (top + height < count) {
          top += height;
          cursor = std::min(top + height - 1, count - 1);
        } else {
          cursor = count - 1;
        }
        break;
      case key::kPgUp:
        cursor = std::max(cursor - height, 0);
        top = cursor;
        break;
      case key::kCtrlHome: case key::kCtrlPgUp:
        top = cursor = 0;
        break;
      case key::kHome:
        cursor = top;
        break;
      case key::kCtrlEnd: case key::kCtrlPgDn:
        top = std::max(count - height, 0);
        cursor = std::min(top + height - 1, count - 1);
        break;
      case key::kEnd:
        cursor = std::min(top + height - 1, count - 1);
        break;
      default:
        if (!key::IsMouse(k) || !InItem(run, it)) return leave(k);
        if (ListMouse(run, it, k)) return leave(0);
        break;
    }
    active = true;
    // On an empty list several cases above leave the cursor at -1; this resets it before the rows
    // are drawn.
    Limit(it);
    DrawListBody(run, it);
  }
}

int DrawStringRow(MenuRun& run, MenuItem& list, int state, int index, int active) {
  if (state >= kActivateEnter) return MenuContinue;
  TextWindow& w = run.window;
  const int row = index - list.extra;
  if (row < 0 || row >= list.height) return MenuContinue;
  const bool focused = state == kDrawFocused || state == kMousePressed;
  const bool present = index >= 0 && index < list.value && list.entries != nullptr;
  // Done before the row is positioned, because drawing the field may move the window's output
  // position.
  if (focused && active && present && list.linkedField != nullptr) {
    MenuItem& field = *list.linkedField;
    std::strncpy(field.buffer, list.entries[index], field.bufferSize - 1);
    field.buffer[field.bufferSize - 1] = '\0';
    field.kind(run, field, kDrawNormal);
  }
  const std::uint8_t saved = w.currentColour;
  w.currentColour = focused ? w.selectColour : w.normalColour;
  WindowGoto(w, list.column, list.row + row);
  if (present) {
    wprintf(w, " ");
    // One blank, at most width - 2 characters and the padding fill width - 1 cells, which spares
    // the scroll bar's column. Plain output keeps bytes such as 0xFE in a name from changing the
    // colour.
    PutPlainText(w, list.entries[index],
                 static_cast<int>(strnlen(list.entries[index], std::max(list.width - 2, 0))));
  }
  while (w.cursorColumn < list.column + list.width - 1) wprintf(w, " ");
  w.currentColour = saved;
  if (focused) WindowGoto(w, list.column, list.row + row);
  return MenuContinue;
}

// ---- file lists ----

void FileList::Release() {
  if (alloc_ != nullptr) {
    if (names_ != nullptr) alloc_->TrackedFree(names_);
    if (entries_ != nullptr) alloc_->TrackedFree(entries_);
  }
  names_ = nullptr;
  entries_ = nullptr;
  count_ = 0;
}

Status FileList::Build(MenuItem& listItem, const char* mask) {
  Release();
  // The item is emptied before anything can fail, so it never keeps pointers into the blocks just
  // released.
  listItem.entries = nullptr;
  listItem.value = listItem.extra = listItem.extra2 = 0;
  if (mask == nullptr) return err::kOk;

  const int dirLength = DirectoryPartLength(mask);
  const std::string directory(mask, dirLength);
  // "*.*" names every file, as users of such masks expect, also those
  // without a dot in their name.
  const char* given = mask + dirLength;
  const std::string pattern = *given == '\0' || std::strcmp(given, "*.*") == 0 ? "*" : given;

  std::vector<std::string> found;
  std::size_t bytes = 0;
  // A directory that cannot be opened gives an empty list and kOk, not an error.
  if (DIR* dir = opendir(directory.empty() ? "." : directory.c_str())) {
    while (const dirent* e = readdir(dir)) {
      // FNM_PERIOD hides names with a leading dot unless the pattern itself starts with one.
      if (fnmatch(pattern.c_str(), e->d_name, FNM_PERIOD) != 0) continue;
      struct stat st;
      // stat follows symbolic links, so a link to an ordinary file is listed too.
      if (stat((directory + e->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      found.emplace_back(e->d_name);
      bytes += found.back().size() + 1;
    }
    closedir(dir);
  }
  if (found.empty()) return err::kOk;
  std::sort(found.begin(), found.end());

  names_ = static_cast<char*>(alloc_->TrackedAlloc(static_cast<std::uint32_t>(bytes)));
  entries_ = static_cast<const char**>(
      alloc_->TrackedAlloc(static_cast<std::uint32_t>(found.size() * sizeof(char*))));
  // Either allocation may fail alone; Release frees the one that succeeded.
  if (names_ == nullptr || entries_ == nullptr) {
    Release();
    return err::kOutOfMemory;
  }
  char* next = names_;
  for (const std::string& name : found) {
    // The names lie end to end with their terminators: "a.c" and "bc" take 7 bytes and start at
    // offsets 0 and 4.
    std::memcpy(next, name.c_str(), name.size() + 1);
    entries_[count_++] = next;
    next += name.size() + 1;
  }
  listItem.entries = entries_;
  listItem.value = count_;
  return err::kOk;
}

Status BuildFileList(FileList& list, MenuItem& listItem, const char* mask) {
  return list.Build(listItem, mask);
}

int DirectoryPartLength(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash == nullptr ? 0 : static_cast<int>(slash - path + 1);
}

bool HasWildcard(const char* path) { return std::strpbrk(path, "*?") != nullptr; }

int FileNameFromEntry(char* mask, char* name, int bufferSize) {
  auto copy = [bufferSize](char* to, const std::string& text) {
    std::strncpy(to, text.c_str(), bufferSize - 1);
    to[bufferSize - 1] = '\0';
  };
  if (HasWildcard(name)) {
    copy(mask, name);
    return 1;
  }
  if (name[0] == '\0') return 0;
  std::string path(name);
  // A bare name is relative to the directory being listed, not to the current one.
  if (DirectoryPartLength(name) == 0) path = std::string(mask, DirectoryPartLength(mask)) + path;
  copy(name, path);
  // Naming a directory moves the list there with the same name pattern.
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (path.back() != '/') path += '/';
    const char* pattern = mask + DirectoryPartLength(mask);
    copy(mask, path + (pattern[0] != '\0' ? pattern : "*.*"));
    name[0] = '\0';
    return 1;
  }
  return 0;
}

}  // namespace quarx
