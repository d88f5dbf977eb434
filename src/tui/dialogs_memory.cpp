// The Memory menu's dialogs: Dump and Checksum, Copy, Fill.  They share the
// address and size texts with the address prompt and with one another.
#include <cstring>
#include <string>

#include "tui/debugger.h"
#include "tui/dialogs.h"
#include "tui/menus.h"
#include "tui/prompts.h"

namespace quarx {
namespace {

constexpr int kCancel = -1;

// Runs items until every checked field holds an expression, then builds the
// line from the keyword and the texts of the checked fields, in order.
Status RegionDialog(Debugger& d, MenuItem* items, int fieldCount, int checkedCount,
                    const char* keyword, const char* title) {
  auto fieldsFine = [&] {
    for (int i = 0; i < checkedCount; ++i)
      if (ValidateExpression(d, items[i]) != err::kOk) return false;
    return true;
  };
  return RunCommandDialog(d, items, title, fieldsFine, [&] {
    std::string line = keyword;
    for (int i = 0; i < fieldCount; ++i) line += std::string(" ") + items[i].buffer;
    SetCommand(d, "%s", line.c_str());
  });
}

// Copy and Fill: the region and a third expression, all three required.
Status RegionAndValueDialog(Debugger& d, const char* label, int hotLetter, char* text,
                            const char* keyword, const char* title) {
  Menus& m = d.menus();
  MenuItem items[] = {
      EditItem(m, 2, 4, 52, "Address expression", 'A', m.AddressText),
      EditItem(m, 5, 4, 52, "Size", 'S', m.SizeText),
      EditItem(m, 8, 4, 52, label, hotLetter, text),
      ButtonItem(m, 12, 20, 10, "OK", 'O', 0),
      ButtonItem(m, 12, 4, 10, "Cancel", 'C', kCancel),
      MenuItem{},
  };
  return RegionDialog(d, items, 3, 3, keyword, title);
}

}  // namespace

Status MemoryDialog(Debugger& d, const char* keyword) {
  Menus& m = d.menus();
  MenuItem items[] = {
      EditItem(m, 2, 4, 52, "Address expression", 'A', m.AddressText),
      EditItem(m, 5, 4, 52, "Size", 'S', m.SizeText),
      ButtonItem(m, 9, 20, 10, "OK", 'O', 0),
      ButtonItem(m, 9, 4, 10, "Cancel", 'C', kCancel),
      MenuItem{},
  };
  const std::string title = std::string(keyword) + " Memory";
  return RegionDialog(d, items, 2, 1, keyword, title.c_str());
}

Status CopyDialog(Debugger& d) {
  return RegionAndValueDialog(d, "Destination address", 'D', d.menus().DestinationText, "Copy",
                              "Copy Memory Region");
}

Status FillDialog(Debugger& d) {
  Menus& m = d.menus();
  std::strcpy(m.ValueText, "0");
  return RegionAndValueDialog(d, "Value", 'V', m.ValueText, "Fill", "Fill Memory Region");
}

}  // namespace quarx
