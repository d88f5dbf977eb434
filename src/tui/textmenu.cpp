// The menu and dialog drivers and the simple item kinds.  Lists and file
// lists are in textmenu_list.cpp.
#include "tui/textmenu.h"

#include <cstring>

#include "tui/keys.h"
#include "tui/window_system.h"

namespace quarx {
namespace {

// Kinds that draw in the select colour give the window its colours back.
class ColourSave {
 public:
  // Saves just the three colours that SelectColours overwrites; selectColour itself is not changed
  // by the drawing here.
  explicit ColourSave(TextWindow& w)
      : w_(w), current_(w.currentColour), normal_(w.normalColour), highlight_(w.highlightColour) {}
  // Restoring in the destructor covers each return path of a drawing function.
  ~ColourSave() {
    w_.currentColour = current_;
    w_.normalColour = normal_;
    w_.highlightColour = highlight_;
  }
  ColourSave(const ColourSave&) = delete;
  ColourSave& operator=(const ColourSave&) = delete;

 private:
  TextWindow& w_;
  std::uint8_t current_, normal_, highlight_;
};

bool Focused(int state) { return state == kDrawFocused || state == kMousePressed; }

// With all three colours equal, text drawn in the normal, highlight or current colour comes out as
// one solid bar.
void SelectColours(TextWindow& w) {
  w.normalColour = w.highlightColour = w.currentColour = w.selectColour;
}

// Relies on each blank moving the cursor. The test against the window's width ends the loop when
// column lies beyond the right edge; a cursor already at column writes nothing.
void PadTo(TextWindow& w, int column) {
  while (w.cursorColumn < column && w.cursorColumn < w.width) wprintf(w, " ");
}

// A window record copied from a template: colours and system, nothing of
// its place on the stack.
TextWindow CopyOf(const TextWindow& t) {
  // The current colour starts from the template's normal colour, so a template caught in the
  // middle of drawing does not pass on a passing colour.
  TextWindow w(t.system);
  w.normalColour = t.normalColour;
  w.highlightColour = t.highlightColour;
  w.selectColour = t.selectColour;
  w.currentColour = t.normalColour;
  return w;
}

// The item that starts with the focus: the first that can take it, so that
// Enter on a box whose first item is static text presses its button.
int FirstFocus(const MenuItem* items) {
  // Edit fields, lists and buttons qualify even without a hot key, unlike in NextItem and
  // PreviousItem. The result is -1 when nothing qualifies, and DialogRun then waits for a key with
  // no item focused.
  for (int i = 0; items[i].height != 0; ++i)
    if (items[i].hotKey != 0 || items[i].kind == DrawEdit || items[i].kind == DrawList ||
        items[i].kind == DrawButton)
      return i;
  return -1;
}

}  // namespace

// An item of height 0 ends the array, so each array handed to these functions needs that
// terminator.
int ItemCount(const MenuItem* items) {
  int n = 0;
  while (items[n].height != 0) ++n;
  return n;
}

// Items without a hot key are skipped. The search wraps: with 4 items, index 3 tries 0 first and
// comes to 3 itself last. An index of -1 (no focus) starts at item 0. An empty array skips the
// loop, so there is no division by zero.
int NextItem(const MenuItem* items, int index) {
  const int n = ItemCount(items);
  for (int step = 1; step <= n; ++step) {
    int i = ((index + step) % n + n) % n;
    if (items[i].hotKey != 0) return i;
  }
  return index;
}

// Adding n makes the remainder positive: with 4 items, index 0 gives -1, then 3. No focus (-1) is
// treated as 0 so that the search starts at the last item; left at -1 it would start at item 2 of
// 4.
int PreviousItem(const MenuItem* items, int index) {
  const int n = ItemCount(items);
  if (index < 0) index = 0;
  for (int step = 1; step <= n; ++step) {
    int i = ((index - step) % n + n) % n;
    if (items[i].hotKey != 0) return i;
  }
  return index;
}

// The key is turned into its Alt form before comparing, and the first match wins. The test for 0
// keeps items without a hot key from matching a code of 0.
int FindHotKey(const MenuItem* items, int key) {
  const int code = AltKeyOf(key);
  for (int i = 0; items[i].height != 0; ++i)
    if (items[i].hotKey != 0 && items[i].hotKey == code) return i;
  return -1;
}

// Column and row are screen positions, so the window's corner is added to the item's. The right
// and bottom edges are exclusive: a window at left 10 with an item at column 4, width 15, is hit
// from column 14 to 28. Items without a hot key cannot be hit.
int HitItem(const TextWindow& w, const MenuItem* items, int column, int row) {
  for (int i = 0; items[i].height != 0; ++i) {
    const MenuItem& it = items[i];
    if (it.hotKey == 0) continue;
    const int left = w.left + it.column, top = w.top + it.row;
    if (column >= left && column < left + it.width && row >= top && row < top + it.height)
      return i;
  }
  return -1;
}

int DrawText(MenuRun& run, MenuItem& it, int state) {
  TextWindow& w = run.window;
  // The action's result goes back to the driver loop, where zero or less ends the menu or dialog
  // and a positive value is handled as a key. An item without an action changes nothing.
  if (state >= kActivateEnter) return it.action ? it.action(run.owner, it.argument) : MenuContinue;
  ColourSave save(w);
  if (Focused(state))
    SelectColours(w);
  else
    w.currentColour = w.normalColour;
  // An item taller than one row is drawn as a frame with its label passed along, not as a line of
  // text.
  if (it.height > 1) {
    WindowFrame(w, it.column, it.row, it.width, it.height, 1, it.label);
  } else {
    WindowGoto(w, it.column, it.row);
    // A label can carry outside text (a file name in an error message):
    // the window clips it, and it must never overflow wprintf's buffer.
    if (it.label != nullptr) wprintf(w, "%.*s", kWprintfLimit - 1, it.label);
    // The blanks carry the select colour across the item's full width and wipe what a longer label
    // left there.
    PadTo(w, it.column + it.width);
  }
  // Printing moved the cursor; it goes back to the start of the focused item.
  if (Focused(state)) WindowGoto(w, it.column, it.row);
  return MenuContinue;
}

// Draws through DrawText with a copy of the item, whose label has its first character replaced by
// the mark or a blank. The item's own label stays as it is. Activation needs no mark and goes
// straight to DrawText.
int DrawMark(MenuRun& run, MenuItem& it, int state) {
  if (state >= kActivateEnter || it.label == nullptr) return DrawText(run, it, state);
  char label[kWprintfLimit];
  // strncpy fills the rest with zeros, so even an empty label is still terminated once its first
  // character is replaced.
  std::strncpy(label, it.label, sizeof label - 1);
  label[sizeof label - 1] = '\0';
  const bool on = it.watched != nullptr && *it.watched == static_cast<std::uint8_t>(it.value);
  label[0] = on ? static_cast<char>(it.extra) : ' ';
  MenuItem shown = it;
  shown.label = label;
  return DrawText(run, shown, state);
}

// Only kDrawNormal just draws; any other state runs the line editor, which keeps control until a
// key ends it. That key is returned for the driver to act on, so Tab in a dialog moves the focus.
int DrawEdit(MenuRun& run, MenuItem& it, int state) {
  TextWindow& w = run.window;
  w.currentColour = w.normalColour;
  WindowFrame(w, it.column, it.row, it.width, it.height, 1, it.label);
  WindowGoto(w, it.column, it.row);
  if (state == kDrawNormal) {
    // The length is bounded by the field's width, and the text is written as plain cells because
    // it is the user's own.
    PutPlainText(w, it.buffer, static_cast<int>(strnlen(it.buffer, it.width)));
    PadTo(w, it.column + it.width);
    return MenuContinue;
  }
  int endKey = 0;
  // File names may be longer than the field shows; the editor scrolls.
  const int maxLength = it.bufferSize - 1 < 80 ? it.bufferSize - 1 : 80;
  EditLine(w, it.width, it.buffer, maxLength, &endKey, nullptr, nullptr, 0);
  // Enter becomes 0, which ends DialogRun with 0 instead of being handled as another key.
  return endKey == key::kEnter ? 0 : endKey;
}

// Activation returns the button's value. A value of zero or less closes the dialog with that
// result, while a positive one would be taken as a key.
int DrawButton(MenuRun& run, MenuItem& it, int state) {
  if (state >= kActivateEnter) return it.value;
  TextWindow& w = run.window;
  ColourSave save(w);
  const bool focused = Focused(state);
  const std::uint8_t normal = w.normalColour, highlight = w.highlightColour;
  if (it.defaultButton != nullptr) {
    const MenuItem& d = *it.defaultButton;
    // A button linked to a default one also redraws that one's frame: normal while this button has
    // the focus, highlighted again when it loses it. So only the button Enter would press stands
    // out.
    w.currentColour = focused ? normal : highlight;
    WindowFrame(w, d.column, d.row, d.width, d.height, 2, nullptr);
  }
  w.currentColour = focused ? w.selectColour : it.defaultButton == nullptr ? highlight : normal;
  WindowFrame(w, it.column, it.row, it.width, it.height, 2, nullptr);
  if (focused) SelectColours(w);
  w.currentColour = w.normalColour;
  WindowGoto(w, it.column, it.row);
  PadTo(w, it.column + it.width);
  const int length = it.label ? static_cast<int>(std::strlen(it.label)) : 0;
  // Two characters of the label are left out of the centring: width 10 and length 6 give (10 - 4)
  // / 2 = 3. A label too long for the button starts at its left edge.
  int offset = (it.width - (length - 2)) / 2;
  if (offset < 0) offset = 0;
  WindowGoto(w, it.column + offset, it.row);
  if (it.label != nullptr) wprintf(w, "%s", it.label);
  if (focused) WindowGoto(w, it.column + offset, it.row);
  return MenuContinue;
}

namespace {

// Radio buttons and check boxes: "(%c) %s" / "[%c] %s".
void DrawChoice(MenuRun& run, MenuItem& it, int state, char open, char mark, char close) {
  TextWindow& w = run.window;
  ColourSave save(w);
  if (Focused(state))
    SelectColours(w);
  else
    w.currentColour = w.normalColour;
  WindowGoto(w, it.column, it.row);
  wprintf(w, "%c%c%c %s", open, mark, close, it.label ? it.label : "");
  PadTo(w, it.column + it.width);
  // The cursor rests on the mark, one column inside the bracket.
  if (Focused(state)) WindowGoto(w, it.column + 1, it.row);
}

}  // namespace

int DrawRadio(MenuRun& run, MenuItem& it, int state) {
  // Enter gives 0, which ends the dialog and leaves the selection as it is.
  if (state == kActivateEnter) return 0;
  if (state >= kActivateMouse) {
    const int current = *it.variable;
    if (current != it.value) {
      // The group's buttons are consecutive with consecutive values, so the
      // one selected before sits (current - value) items away.
      const int self = static_cast<int>(&it - run.items);
      // For example, item 5 has value 2 and the variable holds 0: the old button is item 5 + 0 - 2
      // = 3.
      const int other = self + (current - it.value);
      *it.variable = static_cast<std::uint8_t>(it.value);
      // The variable may hold a value that no button has, so the computed item must exist, be a
      // radio button and share the variable. The new value is already stored, so the old button is
      // redrawn without its mark.
      if (run.items != nullptr && other >= 0 && other < ItemCount(run.items) &&
          run.items[other].kind == DrawRadio && run.items[other].variable == it.variable)
        DrawRadio(run, run.items[other], kDrawNormal);
    }
    DrawRadio(run, it, kDrawFocused);
    return MenuContinue;
  }
  const char mark = *it.variable == static_cast<std::uint8_t>(it.value) ? static_cast<char>(kBullet) : ' ';
  DrawChoice(run, it, state, '(', mark, ')');
  return MenuContinue;
}

int DrawCheck(MenuRun& run, MenuItem& it, int state) {
  // As for radio buttons, Enter accepts the dialog without toggling the box.
  if (state == kActivateEnter) return 0;
  if (state >= kActivateMouse) {
    *it.variable = *it.variable != 0 ? 0 : 1;
    DrawCheck(run, it, kDrawFocused);
    return MenuContinue;
  }
  DrawChoice(run, it, state, '[', *it.variable != 0 ? 'X' : ' ', ']');
  return MenuContinue;
}

// Mode 0 draws the items once and returns; any other mode runs the key loop. Each pass hands the
// focused item its state, then acts on the item's answer or on a new key. The result is an item's
// own value of zero or less, or 0 when the menu is left.
int RunMenu(TextWindow& window, MenuItem* items, int mode, void* owner) {
  MenuRun run{window, owner, items};
  if (mode == 0) {
    for (int i = 0; items[i].height != 0; ++i)
      if (int r = items[i].kind(run, items[i], kDrawNormal); r != MenuContinue) return r;
    return MenuContinue;
  }
  WindowSystem& ui = *window.system;
  // pending holds a key to be handled before another is read from the keyboard.
  int focus = 0, state = kDrawFocused, pending = 0;
  auto draw = [&](int index, int s) {
    if (index >= 0) items[index].kind(run, items[index], s);
  };
  for (;;) {
    const int previous = focus;
    if (focus >= 0) {
      const int r = items[focus].kind(run, items[focus], state);
      if (r == MenuContinue) {
      } else if (r == key::kEsc) {
        // Esc out of an item closes only what that item had opened; this menu stays, with the item
        // focused.
        draw(focus, kDrawFocused);
        state = kDrawFocused;
      } else if (r == key::kLeft || r == key::kRight) {
        focus = r == key::kLeft ? PreviousItem(items, focus) : NextItem(items, focus);
        // Left or Right out of an item moves to its neighbour, and the pending Enter activates
        // that one at once.
        pending = key::kEnter;
      } else if (r <= 0) {
        draw(focus, kDrawNormal);
        return r;
      } else {
        pending = r;
      }
    }
    // An activation lasts one pass; otherwise a key that only beeps would run the item's action
    // again.
    if (state >= kMousePressed) state = kDrawFocused;
    const int k = pending != 0 ? pending : ui.GetKey();
    pending = 0;
    if (k == key::kEsc) {
      draw(focus, kDrawNormal);
      return 0;
    } else if (k == key::kRight || k == key::kLeft) {
      focus = k == key::kRight ? NextItem(items, focus) : PreviousItem(items, focus);
      state = kDrawFocused;
    } else if (k == key::kEnter || k == key::kDown) {
      state = kActivateEnter;
    } else if (key::IsMouse(k)) {
      const int i = HitItem(window, items, ui.MouseColumn, ui.MouseRow);
      if (i >= 0) {
        focus = i;
        // A press only shows the item as focused; the release over it activates it.
        state = k == key::kMouseUp ? kActivateMouse : kMousePressed;
      } else if (k == key::kMouseUp) {
        // A release outside the items leaves the menu, while a press or drag there only drops the
        // focus.
        draw(focus, kDrawNormal);
        return 0;
      } else {
        focus = -1;
      }
    } else if (const int i = FindHotKey(items, k); i >= 0) {
      focus = i;
      state = kActivateHotKey;
    } else if (k == key::kF10) {
      draw(focus, kDrawNormal);
      return 0;
    } else {
      ui.Beep();
    }
    // The item losing the focus is redrawn here; the new one is drawn by its call in the next
    // pass.
    if (focus != previous) draw(previous, kDrawNormal);
  }
}

// Returns -1 when the key or mouse position belongs to no item. Otherwise the key is pushed back,
// so that the loop in RunMenu reads it first and acts on it as if just typed.
int RunMenuKey(int key, MenuItem* items, TextWindow& window, void* owner) {
  WindowSystem& ui = *window.system;
  if (key::IsMouse(key)) {
    if (HitItem(window, items, ui.MouseColumn, ui.MouseRow) < 0) return -1;
    ui.UngetKey(key);
  } else {
    if (FindHotKey(items, key) < 0) return -1;
    ui.UngetKey(AltKeyOf(key));
  }
  return RunMenu(window, items, 3, owner);
}

// Sizes a centred window around the items, draws them and runs the key loop. Returns the value of
// zero or less that an item ended with, -1 for Esc or an empty array, or the status of a window
// that did not open.
int DialogRun(const TextWindow& templateWindow, MenuItem* items, const char* title,
              void* owner) {
  int minColumn = 255, minRow = 255, maxColumn = 0, maxRow = 0;
  for (int i = 0; items[i].height != 0; ++i) {
    const MenuItem& it = items[i];
    if (it.column < minColumn) minColumn = it.column;
    if (it.row < minRow) minRow = it.row;
    if (it.column + it.width > maxColumn) maxColumn = it.column + it.width;
    if (it.row + it.height > maxRow) maxRow = it.row + it.height;
  }
  if (maxColumn == 0) return -1;
  WindowSystem& ui = *templateWindow.system;
  TextWindow w = CopyOf(templateWindow);
  // The smallest column and row serve as the margin on both sides: items from column 4 up to 52
  // give a width of 56, placed at left 12 on an 80-column screen.
  const int width = maxColumn + minColumn, height = maxRow + minRow;
  w.width = static_cast<std::uint8_t>(width);
  w.height = static_cast<std::uint8_t>(height);
  w.top = static_cast<std::uint8_t>((ui.Rows() - height) / 2);
  w.left = static_cast<std::uint8_t>((ui.Columns() - width) / 2);
  if (Status s = WindowOpen(w, 2, title); s != err::kOk) return s;
  MenuRun run{w, owner, items};
  // Once the window is open, each return goes through finish so that it is closed again.
  auto finish = [&](int r) {
    WindowClose(w);
    return r;
  };
  for (int i = 0; items[i].height != 0; ++i)
    if (int r = items[i].kind(run, items[i], kDrawNormal); r != MenuContinue) return finish(r);

  int focus = FirstFocus(items), state = kDrawFocused, pending = 0;
  for (;;) {
    const int previous = focus;
    if (focus >= 0) {
      const int r = items[focus].kind(run, items[focus], state);
      if (r == MenuContinue) {
        // An activation is done once; a key nobody takes must not repeat it.
        state = kDrawFocused;
      } else if (r <= 0) {
        return finish(r);
      } else {
        pending = r;
      }
    }
    const int k = pending != 0 ? pending : ui.GetKey();
    pending = 0;
    // Tested ahead of the other keys and also for a key handed back by an item, so Esc cancels
    // from inside an edit field too.
    if (k == key::kEsc) return finish(-1);
    if (k == key::kTab || k == key::kDown) {
      focus = NextItem(items, focus);
      state = kDrawFocused;
    } else if (k == key::kShiftTab || k == key::kUp) {
      focus = PreviousItem(items, focus);
      state = kDrawFocused;
    } else if (k == key::kEnter) {
      state = kActivateEnter;
    } else if (k == key::kSpace) {
      // Space activates like a hot key, so it can set a radio button or check box where Enter
      // would end the dialog.
      state = kActivateHotKey;
    } else if (key::IsMouse(k)) {
      const int i = HitItem(w, items, ui.MouseColumn, ui.MouseRow);
      // A click outside the items leaves no focus but keeps the dialog open, unlike a release
      // outside a menu.
      focus = i;
      if (i >= 0) state = k == key::kMouseUp ? kActivateMouse : kMousePressed;
    } else if (const int i = FindHotKey(items, k); i >= 0) {
      focus = i;
      state = kActivateHotKey;
    } else {
      ui.Beep();
    }
    if (focus != previous && previous >= 0) items[previous].kind(run, items[previous], kDrawNormal);
  }
}

}  // namespace quarx
