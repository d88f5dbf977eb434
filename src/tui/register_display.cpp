// The two-line register display and the stop reason on the status line.
#include <cstring>
#include <string>

#include "commands/debugger.h"
#include "target/link.h"
#include "engine/stop_reason.h"
#include "tui/textwind.h"
#include "tui/window_system.h"
#include "engine/registers.h"

namespace quarx {
namespace {

constexpr const char* kHeader =
    " A   BC   DE   HL   IX   IY   PC   SP     FL     AF'  BC'  DE'  HL' I IFF";
constexpr const char* kFlagLetters = "SZ?H?VNC";

// Blanks from the cursor to the end of the window's row, so nothing of a
// longer earlier display stays.
void BlankRestOfRow(TextWindow& w) {
  if (w.cursorColumn >= w.width) return;
  const int row = w.top + w.cursorRow;
  w.system->ScreenFill(' ', w.currentColour, row, w.left + w.cursorColumn, row,
                       w.left + w.width - 1);
}

void ShowStopReason(Debugger& d) {
  TextWindow& w = d.StatusWindow;
  // The rule goes on after the text to the end of the line.
  const std::string rule(w.width, '\xC4');
  WindowGoto(w, 20, 0);
  wprintf(w, "(%s)%s", StopReason(d).c_str(), rule.c_str());
}

}  // namespace

void Registers::ShowRegisters(TextWindow* window) {
  Link& link = d_.link();
  StopState = block[reg::kStopState];
  CurrentPage = block[reg::kPG];
  CurrentPC = {CurrentPage, Word(reg::kPC)};
  if (!link.OffsetMapped(CurrentPC.offset)) CurrentPC.page = 0;
  if (window == nullptr) return;

  TextWindow& w = *window;
  const bool paged = link.MappedLow != link.MappedHigh;
  WindowGoto(w, 0, 0);
  wprintf(w, "%s%s", kHeader, paged ? " PG" : "");
  BlankRestOfRow(w);

  WindowGoto(w, 0, 1);
  wprintf(w, " %02X %04X %04X %04X %04X %04X %04X %04X ", block[reg::kAF + 1], Word(reg::kBC),
          Word(reg::kDE), Word(reg::kHL), Word(reg::kIX), Word(reg::kIY), Word(reg::kPC),
          Word(reg::kSP));
  char flags[9];
  for (int bit = 7; bit >= 0; --bit)
    flags[7 - bit] = (block[reg::kAF] >> bit & 1) != 0 ? kFlagLetters[7 - bit] : '.';
  flags[8] = '\0';
  wprintf(w, "%s", flags);
  // IFF shows its register value, the low four bits, so the columns hold.
  wprintf(w, " %04X %04X %04X %04X %02X %1X ", Word(reg::kAF2), Word(reg::kBC2), Word(reg::kDE2),
          Word(reg::kHL2), block[reg::kI], block[reg::kIFF] & 0x0F);
  if (paged) wprintf(w, " %02X", block[reg::kPG]);
  RegisterTextEnd = w.cursorColumn;
  BlankRestOfRow(w);

  ShowStopReason(d_);
}

}  // namespace quarx
