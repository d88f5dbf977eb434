// The pieces of the adapter's answers that stand on their own: the
// registers as variables, and source paths between client and line table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dap/register_variables.h"
#include "dap/source_paths.h"

namespace quarx::dap {
namespace {

TEST(DapRegisters, EveryRegisterOfTheTableInHexAndTheFlagsAsLetters) {
  // Register pairs are stored low byte first, so 34 then 12 reads as HL = 1234. The block starts
  // zeroed, which is why setting only the high byte of PC gives 0100.
  RegisterBlock block{};
  block[reg::kAF] = 0xC5;      // S Z . . . V . C
  block[reg::kAF + 1] = 0x3E;  // A
  block[reg::kHL] = 0x34;
  block[reg::kHL + 1] = 0x12;
  block[reg::kPC + 1] = 0x01;
  const Json vars = RegisterVariables(block);
  int count = 0;
  while (RegisterTable[count].name[0] != '\0') ++count;
  // The table ends at an entry with an empty name; counting up to it keeps this right when
  // registers are added.
  ASSERT_EQ(vars.size(), static_cast<std::size_t>(count));
  auto value = [&](const char* name) {
    for (const Json& v : vars)
      if (v["name"] == name) return v["value"].get<std::string>();
    return std::string("(none)");
  };
  EXPECT_EQ(value("A"), "3E");
  EXPECT_EQ(value("HL"), "1234");
  EXPECT_EQ(value("H"), "12");
  EXPECT_EQ(value("PC"), "0100");
  EXPECT_EQ(value("FL"), "SZ...V.C");
  EXPECT_EQ(value("FL'"), "........");
  EXPECT_EQ(vars[0]["variablesReference"], 0);
  // 0x28 is bits 5 and 3, which have no letter and show as '?' when set.
  EXPECT_EQ(FlagLetters(0x28), "..?.?...");
}

// Letters may come in either case and dots are ignored, but an unknown letter refuses the whole
// text. Bits 5 and 3 come from the old value: "zc" over 0x28 gives 40 + 01 + 28 = 69, and eight
// dots over FF leave 28.
TEST(DapRegisters, FlagsAreSetByLettersKeepingTheUndocumentedBits) {
  const struct {
    const char* text;
    int old;
    int want;  // -1: not letters
  } cases[] = {
      {"SZ.H.VNC", 0x00, 0xD7}, {"zc", 0x28, 0x69}, {"........", 0xFF, 0x28},
      {"C", 0x00, 0x01},        {"0x44", 0x00, -1}, {"", 0x00, -1},
      {"SZX", 0x00, -1},
  };
  for (const auto& c : cases) {
    const auto got = FlagsFromLetters(c.text, static_cast<std::uint8_t>(c.old));
    EXPECT_EQ(got ? *got : -1, c.want) << c.text;
  }
}

// The result is an index into names, or -1. A name with a folder must match the end of the
// client's path, folder included, so "/x/util.c" picks neither "lib/util.c" nor "other/util.c". A
// bare name matches in any folder, whatever its letter case.
TEST(DapSourcePaths, ClientPathsMeetTheLineTablesNames) {
  const std::vector<std::string> names = {"hello.asm", "src/main.c", "lib/util.c", "other/util.c",
                                          "/abs/crt0.s"};
  const struct {
    const char* path;
    int want;
  } cases[] = {
      {"/work/demo/hello.asm", 0},  // in the cwd
      {"/elsewhere/HELLO.ASM", 0},  // by its name alone
      {"/work/demo/src/main.c", 1},
      {"/x/src/main.c", 1},
      {"/x/main.c", -1},  // "src/main.c" needs its folder
      {"/x/lib/util.c", 2},
      {"/x/util.c", -1},
      {"/abs/crt0.s", 4},
      {"/work/demo/nothing.c", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchSourceFile(names, "/work/demo", c.path), c.want) << c.path;
  // A relative name is joined to the working directory and its ".." resolved; an absolute one is
  // left as it is.
  EXPECT_EQ(ClientPath("/work/demo", "src/../hello.asm"), "/work/demo/hello.asm");
  EXPECT_EQ(ClientPath("/work/demo", "/abs/crt0.s"), "/abs/crt0.s");
}

}  // namespace
}  // namespace quarx::dap
