// Menu bar titles and their drop-down menus.
#include "tui/keys.h"
#include "tui/textmenu.h"
#include "tui/window_system.h"

namespace quarx {
namespace {

// The open drop-down of one title.
class DropDown {
 public:
  // The drop-down gets its own window and MenuRun but shares the bar's screen, colours and owner.
  // run_ refers to window_, so window_ has to stay declared before it.
  DropDown(MenuRun& bar, MenuItem& title)
      : bar_(bar), title_(title), window_(bar.window.system), run_{window_, bar.owner, title.dropDown} {
    const TextWindow& b = bar.window;
    window_.normalColour = b.normalColour;
    window_.highlightColour = b.highlightColour;
    window_.selectColour = b.selectColour;
    // Leaves the row under the bar's first row for the frame.
    window_.top = static_cast<std::uint8_t>(b.top + 2);
    window_.height = static_cast<std::uint8_t>(title.value);
    window_.width = static_cast<std::uint8_t>(title.extra);
    // A drop-down that would run off the screen is moved left so that its
    // frame ends at the last-but-one column.
    int left = b.left + title.column + 1;
    const int columns = b.system->Columns();
    // With 80 columns, a bar at column 0, title column 60 and width 24, 86 >= 80 moves left to 54,
    // which puts the right border at column 78.
    if (b.left + title.column + title.extra + 2 >= columns) left = columns - 2 - title.extra;
    window_.left = static_cast<std::uint8_t>(left);
  }

  int Run(int state);

 private:
  MenuItem* entries() { return title_.dropDown; }
  // Hands r through, so each exit can close the menu and return its result in one step.
  int Close(int r) {
    WindowClose(window_);
    DrawText(bar_, title_, kDrawNormal);
    return r;
  }
  // The menu is taken down first so that the action finds the screen as it was. The entry then
  // runs on the bar's MenuRun, since the drop-down's window is closed.
  int Activate(int focus) {
    Close(0);
    return entries()[focus].kind(bar_, entries()[focus], kActivateEnter);
  }
  bool InTitleColumns(int column) const {
    const int left = bar_.window.left + title_.column;
    return column >= left && column < left + title_.width;
  }

  MenuRun& bar_;
  MenuItem& title_;
  TextWindow window_;
  MenuRun run_;
};

// Returns the activated entry's result, 0 for F10, or the key or mouse code that ended the menu,
// for the caller to act on.
int DropDown::Run(int state) {
  DrawText(bar_, title_, kDrawFocused);
  if (Status s = WindowOpen(window_, 2, nullptr); s != err::kOk) return s;
  MenuItem* items = entries();
  for (int i = 0; items[i].height != 0; ++i)
    if (int r = items[i].kind(run_, items[i], kDrawNormal); r != MenuContinue) return Close(r);

  WindowSystem& ui = *window_.system;
  const int first = NextItem(items, -1);
  // After a mouse press no entry is focused until the pointer reaches one, or the button is
  // released over the title.
  int focus = state == kMousePressed ? -1 : first;
  int drawState = kDrawFocused;
  for (;;) {
    if (focus >= 0)
      if (int r = items[focus].kind(run_, items[focus], drawState); r != MenuContinue)
        return Close(r);
    const int previous = focus;
    const int k = ui.GetKey();
    if (k == key::kF10) return Close(0);
    if (k == key::kEsc || k == key::kLeft || k == key::kRight) return Close(k);
    if (k == key::kDown || k == key::kUp) {
      // With no focus, Down goes to the first entry and Up to the one before it.
      focus = k == key::kDown ? NextItem(items, focus)
                              : PreviousItem(items, focus < 0 ? first : focus);
      drawState = kDrawFocused;
    } else if (k == key::kEnter) {
      if (focus >= 0) return Activate(focus);
    } else if (key::IsMouse(k)) {
      const int i = HitItem(window_, items, ui.MouseColumn, ui.MouseRow);
      if (i >= 0) {
        focus = i;
        // Entries fire on release, so the pointer can be dragged across the menu before choosing.
        if (k == key::kMouseUp) return Activate(focus);
        drawState = kMousePressed;
      } else if (ui.MouseRow < window_.top && InTitleColumns(ui.MouseColumn)) {
        focus = k == key::kMouseUp ? first : -1;
        drawState = kDrawFocused;
      } else if (ui.MouseRow == bar_.window.top + title_.row) {
        // The event belongs to another part of the bar, so it is passed back with the menu closed.
        return Close(k);
      } else if (k == key::kMouseUp) {
        return Close(k);
      } else {
        focus = -1;
      }
    } else if (const int i = FindHotKey(items, k); i >= 0) {
      return Activate(i);
    } else {
      ui.Beep();
    }
    // The old entry loses its highlight only when the focus really moved; the new one is drawn at
    // the top of the loop.
    if (previous >= 0 && previous != focus) items[previous].kind(run_, items[previous], kDrawNormal);
  }
}

}  // namespace

// The two drawing states paint the title alone; every higher state opens the menu and stays in it
// until it closes.
int DrawMenuTitle(MenuRun& run, MenuItem& it, int state) {
  if (state < kMousePressed) return DrawText(run, it, state);
  DropDown drop(run, it);
  return drop.Run(state);
}

}  // namespace quarx
