// The program the soak steps and runs: a loop of instructions drawn at
// random from those that leave the flags alone (loads, 16-bit increments,
// exchanges, pushes and pops, calls, DJNZ and JR), so that a small model
// here knows the registers after every instruction without modelling the
// flags.  The model works on its own copy of memory, so the stack bytes the
// program writes are known too.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace quarx::testing {

struct SoakProgram {
  std::uint16_t start = 0;
  std::vector<std::uint8_t> bytes;  // placed at start
  // Where the loop's instructions begin, in the order they run.
  std::vector<std::uint16_t> loop;
};

// A program of about `instructions` loop instructions at `start`, with its
// stack below `stack`.
SoakProgram MakeSoakProgram(std::mt19937& random, std::uint16_t start, std::uint16_t stack,
                            int instructions);

// The registers the model keeps, as the register block names them.
struct ModelRegisters {
  std::uint16_t af = 0, bc = 0, de = 0, hl = 0;
  std::uint16_t af2 = 0, bc2 = 0, de2 = 0, hl2 = 0;
  std::uint16_t ix = 0, iy = 0, sp = 0, pc = 0;
};

// Carries out the instruction at pc; false for an opcode the model does not
// know (the program never holds one).
bool StepModel(ModelRegisters& r, std::array<std::uint8_t, 0x10000>& memory);

}  // namespace quarx::testing
