// One line of disassembly as text: label, instruction bytes, mnemonic and
// operands in fixed columns, a "*" for a breakpoint; with capture on, the
// same line in the capture file.
#include "engine/capture.h"
#include "engine/disassembler.h"
#include "engine/engine.h"
#include "engine/nexpr.h"
#include "engine/registers.h"
#include "engine/symbol_table.h"

namespace quarx {

namespace {
constexpr int kBytesColumn = 15;
constexpr int kMnemonicColumn = 23;
constexpr int kOperandColumn = 31;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Builds a row's text the way the window lays it out: TABs advance to the
// next multiple of 8 and short fields are padded to the next column.
class RowWriter {
 public:
  explicit RowWriter(char* text) : text_(text) {}
  ~RowWriter() { text_[length_] = '\0'; }
  void Put(char c) {
    if (length_ >= kSinkPrintfLimit) return;  // far past any window's right edge
    if (c == '\t') {
      const int next = (length_ / 8 + 1) * 8;
      while (length_ < next && length_ < kSinkPrintfLimit) text_[length_++] = ' ';
      return;
    }
    text_[length_++] = c;
  }
  void Put(const char* text) {
    while (*text) Put(*text++);
  }
  void PadTo(int column) {
    while (length_ < column) Put(' ');
  }

 private:
  char* text_;
  int length_ = 0;
};
}  // namespace

Status Disassembler::ComposeLine(int capture, TargetAddress address, DisassemblyRow& line) {
  line.address = address;
  line.pcRow = SameAddress(d_, address, d_.regs().CurrentPC) == 0;
  const char mark = HasBreakpoint && HasBreakpoint(d_, address) ? '*' : ' ';

  // The label comes first: decoding may give this very address an
  // automatic label (a jump to itself), which then shows only as operand.
  Symbols& symbols = d_.symbols();
  symbols.SymbolOutput = label_;
  symbols.AppendSymbolicAddress(true, address);

  line.status = DisassembleInstruction(address, FollowNone);
  RowWriter text(line.text);
  text.Put(label_);
  text.Put(' ');
  if (line.status >= 0) {
    text.PadTo(kBytesColumn);
    for (int i = 0; i < Length(); ++i) {
      text.Put(kHexDigits[InstructionBytes()[i] >> 4]);
      text.Put(kHexDigits[InstructionBytes()[i] & 0xF]);
    }
    text.PadTo(kMnemonicColumn);
    text.Put(mark);
    text.Put(' ');
    text.Put(Mnemonic());
    text.PadTo(kOperandColumn);
    text.Put(' ');
    text.Put(OperandText());
  }
  if (capture != 0 && d_.capture().IsOpen()) CaptureLine(address, line.status >= 0);
  return line.status;
}

// "\n" address TAB label, and TAB mnemonic TAB operands when decoded.  A
// label that is no symbol is two blanks and the address text already.
void Disassembler::CaptureLine(TargetAddress address, bool decoded) {
  Capture& capture = d_.capture();
  const bool symbol = label_[0] != ' ';
  capture.PutChar('\n');
  capture.Write(symbol ? FormatAddress(d_, address) : label_ + 2);
  capture.PutChar('\t');
  if (symbol) capture.Write(label_);
  if (!decoded) return;
  capture.PutChar('\t');
  capture.Write(Mnemonic());
  capture.PutChar('\t');
  capture.Write(OperandText());
}

}  // namespace quarx
