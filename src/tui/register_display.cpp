// The two-line register display and the stop reason on the status line.
#include <cstring>
#include <string>

#include "engine/breakpoints.h"
#include "engine/registers.h"
#include "engine/stop_reason.h"
#include "target/link.h"
#include "tui/debugger.h"
#include "tui/register_display.h"
#include "tui/textwind.h"
#include "tui/window_system.h"

namespace quarx {
namespace {

constexpr const char* kHeader =
    " A   BC   DE   HL   IX   IY   PC   SP     FL     AF'  BC'  DE'  HL' I IFF";
constexpr const char* kFlagLetters = "SZ?H?VNC";

// The number of the table breakpoint at an address, or -1 (a step's
// temporary breakpoints are not in the table).
int FindBreakpointNumber(Debugger& d, TargetAddress address) {
  const Breakpoints& b = d.breakpoints();
  const Result<int> index = b.FindBreakpoint(address);
  return index ? b.BreakpointTable[*index].number : -1;
}

// Blanks from the cursor to the end of the window's row, so nothing of a
// longer earlier display stays.
void BlankRestOfRow(TextWindow& w) {
  if (w.cursorColumn >= w.width) return;
  const int row = w.top + w.cursorRow;
  w.system->ScreenFill(' ', w.currentColour, row, w.left + w.cursorColumn, row,
                       w.left + w.width - 1);
}

void ShowStopReason(Debugger& d, const Registers& r) {
  TextWindow& w = d.StatusWindow;
  // The rule goes on after the text to the end of the line.
  const std::string rule(w.width, '\xC4');
  WindowGoto(w, 20, 0);
  const int number = r.StopState == 1 ? FindBreakpointNumber(d, r.CurrentPC) : -1;
  wprintf(w, "(%s)%s", StopReason(r.StopState, number).c_str(), rule.c_str());
}

}  // namespace

void DrawRegisters(Debugger& d) {
  const Link& link = d.link();
  const Registers& r = d.regs();
  const RegisterBlock& block = r.block;
  auto Word = [&r](int offset) { return r.Word(offset); };
  TextWindow& w = d.RegisterWindow;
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
  d.RegisterTextEnd = w.cursorColumn;
  BlankRestOfRow(w);

  ShowStopReason(d, r);
}

}  // namespace quarx
