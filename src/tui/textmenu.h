// textmenu: table-driven menus, the function-key bar and modal dialogs.
//
// Every menu, bar and dialog is an array of MenuItem ending with an item of
// height 0.  One driver loop walks a table, routes keys and mouse events and
// calls each item's kind operation with a state code.  The layer knows
// nothing of the program's commands: menu actions get back the owner
// pointer the caller handed to RunMenu / RunMenuKey / DialogRun.
#pragma once

#include <cstdint>

#include "base/status.h"
#include "tui/textwind.h"

namespace quarx {

class Allocator;
struct MenuItem;

// Nothing to report: the driver waits for the next key.
constexpr int MenuContinue = 0x7F00;

// States handed to a kind operation.
enum MenuState : int {
  kDrawNormal = 0,
  kDrawFocused = 1,
  kMousePressed = 2,
  kActivateEnter = 3,
  kActivateMouse = 4,
  kActivateHotKey = 5,
};

// The run of one menu or dialog: its window, the owner pointer for actions
// and the double-click memory of its lists.
struct MenuRun {
  TextWindow& window;
  void* owner;
  MenuItem* items;  // the table being run
  int lastClickColumn = -1;
  int lastClickRow = -1;
  std::uint32_t lastClickTime = 0;
};

using MenuKind = int (*)(MenuRun& run, MenuItem& item, int state);
using MenuAction = int (*)(void* owner, const char* argument);
// Draws entry index of a list box (states 0 normal, 1 and 2 cursor row).
using RowOperation = int (*)(MenuRun& run, MenuItem& list, int state, int index, int active);

struct MenuItem {
  std::uint8_t row = 0;
  std::uint8_t height = 0;  // 0 ends a table
  std::uint8_t column = 0;
  std::uint8_t width = 0;
  MenuKind kind = nullptr;
  const char* label = nullptr;  // 0xFE / 0xFF mark the hot letter
  int hotKey = 0;               // 0: never focused (separators, static text)

  // Kind-specific fields.
  MenuAction action = nullptr;           // menu entries
  const char* argument = nullptr;        // menu entries: the keyword
  MenuItem* dropDown = nullptr;          // menu titles
  char* buffer = nullptr;                // edit fields
  int bufferSize = 81;                   // edit fields: bytes in buffer
  std::uint8_t* variable = nullptr;      // radio buttons, check boxes
  MenuItem* defaultButton = nullptr;     // push buttons other than the default
  RowOperation rowOperation = nullptr;   // list boxes
  const char* const* entries = nullptr;  // string lists
  MenuItem* linkedField = nullptr;       // list boxes
  const std::uint8_t* watched = nullptr; // marked entries
  int value = 0;   // marked entries, radio buttons: the matching value;
                   // buttons: the result; titles, lists: the entry count
  int extra = 0;   // marked entries: the mark; titles: drop-down width;
                   // lists: the first visible entry
  int extra2 = 0;  // lists: the cursor entry
};

// Item kinds.
int DrawText(MenuRun& run, MenuItem& item, int state);
int DrawMark(MenuRun& run, MenuItem& item, int state);
int DrawMenuTitle(MenuRun& run, MenuItem& item, int state);
int DrawEdit(MenuRun& run, MenuItem& item, int state);
int DrawButton(MenuRun& run, MenuItem& item, int state);
int DrawRadio(MenuRun& run, MenuItem& item, int state);
int DrawCheck(MenuRun& run, MenuItem& item, int state);
int DrawList(MenuRun& run, MenuItem& item, int state);
int DrawStringRow(MenuRun& run, MenuItem& list, int state, int index, int active);

constexpr std::uint8_t kCheckMark = 0xFB;
constexpr std::uint8_t kBullet = 0x07;

// mode 0 draws the table; otherwise the bar runs interactively.
int RunMenu(TextWindow& window, MenuItem* items, int mode, void* owner);
// -1 when the key is not for this bar, else the result of running it.
int RunMenuKey(int key, MenuItem* items, TextWindow& window, void* owner);
// 0 accepted, -1 Esc, a button's value, or the error of WindowOpen.
int DialogRun(const TextWindow& templateWindow, MenuItem* items, const char* title,
              void* owner);

int NextItem(const MenuItem* items, int index);
int PreviousItem(const MenuItem* items, int index);
int FindHotKey(const MenuItem* items, int key);
int HitItem(const TextWindow& window, const MenuItem* items, int column, int row);
int ItemCount(const MenuItem* items);

// The names of one file list, owned here and replaced by the next build.
class FileList {
 public:
  explicit FileList(Allocator* alloc) : alloc_(alloc) {}
  ~FileList() { Release(); }
  FileList(const FileList&) = delete;
  FileList& operator=(const FileList&) = delete;

  // Fills listItem with the ordinary files matching mask, sorted byte-wise;
  // a null mask only frees the previous list.
  Status Build(MenuItem& listItem, const char* mask);
  void Release();
  int Count() const { return count_; }

 private:
  Allocator* alloc_;
  char* names_ = nullptr;
  const char** entries_ = nullptr;
  int count_ = 0;
};

Status BuildFileList(FileList& list, MenuItem& listItem, const char* mask);

// Length of path up to and including its last '/', else 0.
int DirectoryPartLength(const char* path);
bool HasWildcard(const char* path);
// 1 when name was a new mask (now copied into mask) or a directory (mask
// now lists it), else 0 with name completed by the mask's directory part.
// Both buffers hold bufferSize bytes.
int FileNameFromEntry(char* mask, char* name, int bufferSize);

}  // namespace quarx
