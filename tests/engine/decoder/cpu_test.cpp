// Which processor a target's name names.
#include <gtest/gtest.h>

#include "target/cpu.h"

namespace quarx::test {
namespace {

TEST(CpuNamedIn, AWholeWordInAnyCaseNamesTheProcessor) {
  const struct {
    const char* name;
    Cpu cpu;
  } cases[] = {
      {"qxemu Z80 board", Cpu::kZ80},
      {"qxemu z180 board", Cpu::kZ180},
      {"Z80", Cpu::kZ80},
      {"Quarx monitor acia-rom 1.0 Z180", Cpu::kZ180},
      {"SC126 (Z180)", Cpu::kZ180},
      {"board-z80-rev2", Cpu::kZ80},
      {"Quarx monitor acia-rom 1.0", Cpu::kEither},
      {"", Cpu::kEither},
      {"Z80180", Cpu::kEither},  // no word of its own
      {"eZ80 board", Cpu::kEither},
      {"Z800", Cpu::kEither},
      {"Z8S180", Cpu::kEither},
      {"Z80/Z180 monitor", Cpu::kEither},  // both named: neither is sure
  };
  for (const auto& c : cases) EXPECT_EQ(CpuNamedIn(c.name), c.cpu) << c.name;
}

}  // namespace
}  // namespace quarx::test
