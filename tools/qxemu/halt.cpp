/*
 * Wakes a halted CPU by saving its registers, resetting the library's context and writing the
 * saved values back.
 */
#include "halt.h"

#include <z80ex/z80ex.h>

#include <iterator>

namespace qxemu {

void LeaveHalt(Z80EX_CONTEXT* z80) {
  constexpr Z80_REG_T kKept[] = {regAF, regBC, regDE, regHL, regAF_, regBC_, regDE_, regHL_, regIX,
                                 regIY, regSP, regI,  regR,  regR7,  regIM,  regIFF1, regIFF2};
  Z80EX_WORD values[std::size(kKept)];
  for (std::size_t i = 0; i < std::size(kKept); ++i) values[i] = z80ex_get_reg(z80, kKept[i]);
  // Read before the reset, which clears PC; the cast wraps FFFFh to 0000h.
  auto next = static_cast<Z80EX_WORD>(z80ex_get_reg(z80, regPC) + 1);
  z80ex_reset(z80);
  for (std::size_t i = 0; i < std::size(kKept); ++i) z80ex_set_reg(z80, kKept[i], values[i]);
  z80ex_set_reg(z80, regPC, next);
}

}  // namespace qxemu
