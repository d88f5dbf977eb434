// One line of disassembly in a window: label, instruction bytes, mnemonic
// and operands in fixed columns, the PC row in the select colour, a "*" for
// a breakpoint; with capture on, the same line in the capture file.
#include "core/debugger.h"
#include "expr/nexpr.h"
#include "expr/symbol_table.h"
#include "memory/capture.h"
#include "source/viewer_rows.h"
#include "ui/textwind.h"
#include "z80/disassembler.h"
#include "z80/registers.h"

namespace quarx {

namespace {
// The mark sits at column 23 and the mnemonic at 25; operands start at 32, after the blank printed
// at 31. Eight columns from 15 to 23 hold the hex of four bytes.
constexpr int kBytesColumn = 15;
constexpr int kMnemonicColumn = 23;
constexpr int kOperandColumn = 31;

// Never moves left, so a field that ran past its column is kept and the next one follows it
// instead of overwriting it.
void MoveRightTo(TextWindow& w, int column) {
  if (w.cursorColumn < column) WindowGoto(w, column, w.cursorRow);
}
}  // namespace

Status Disassembler::DisassembleLine(int capture, TargetAddress address, int row,
                                     TextWindow& window) {
  ViewerRows& rows = d_.rows();
  // SameAddress compares like strcmp: 0 means equal.
  const bool pcRow = SameAddress(d_, address, d_.regs().CurrentPC) == 0;
  if (ViewerRows::ValidRow(row)) {
    rows.LineAddress[row] = address;
    rows.LineFlags[row] = pcRow ? ViewerRows::kPCRow : 0;
  }
  WindowGoto(window, 0, row);
  window.currentColour = pcRow ? window.selectColour : window.normalColour;
  const char mark = HasBreakpoint && HasBreakpoint(d_, address) ? '*' : ' ';

  Symbols& symbols = d_.symbols();
  // The label text arrives through SymbolOutput, so it must point at label_ before the call that
  // fills it.
  symbols.SymbolOutput = label_;
  symbols.AppendSymbolicAddress(true, address);
  wprintf(window, "\r%s ", label_);

  const bool capturing = capture != 0 && d_.capture().IsOpen();
  if (capturing) {
    d_.capture().Printf("\n%s\t", FormatAddress(d_, address));
    // A label starting with a blank is just the address, which the capture line already has, so
    // its field stays empty.
    if (label_[0] != ' ') d_.capture().Printf("%s", label_);
  }

  // With FollowNone the decoder builds the text without reading the stack for a return's target.
  const Status status = DisassembleInstruction(address, FollowNone);
  if (status >= 0) {
    DrawInstruction(window, mark);
    if (capturing) d_.capture().Printf("\t%s\t%s", Mnemonic(), OperandText());
  }
  // Reached on failure too, so the PC row's colour doesn't leak into later text.
  window.currentColour = window.normalColour;
  return status;
}

void Disassembler::DrawInstruction(TextWindow& window, char mark) {
  MoveRightTo(window, kBytesColumn);
  for (int i = 0; i < Length(); ++i) wprintf(window, "%02X", InstructionBytes()[i]);
  MoveRightTo(window, kMnemonicColumn);
  wprintf(window, "%c %s", mark, Mnemonic());
  MoveRightTo(window, kOperandColumn);
  wprintf(window, " %s", OperandText());
}

}  // namespace quarx
