// Taking libz80ex out of its halted state without an interrupt.
#pragma once

struct _z80_cpu_context;

namespace qxemu {

// Only a reset ends the library's HALT: every register is kept across it,
// and PC, which rests on the HALT opcode (also after a prefix), moves past it.
void LeaveHalt(_z80_cpu_context* z80);

}  // namespace qxemu
