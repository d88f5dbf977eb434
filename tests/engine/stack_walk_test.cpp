// The call stack walk over a small program image, and the step out rule
// that uses its first frame.
#include "engine/stack_walk.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>

#include "engine/step_out.h"
#include "fake_values.h"

namespace quarx {
namespace {

using test::FakeValues;

class Symbols : public RoutineMap {
 public:
  std::optional<std::uint16_t> RoutineStart(TargetAddress address) override {
    auto after = starts.upper_bound(address.offset);
    if (after == starts.begin()) return std::nullopt;
    return std::prev(after)->first;
  }
  std::map<std::uint16_t, const char*> starts;
};

// main (0100) calls A (0200), which pushes HL and calls B (0300), whose
// RST 18 at 0310 goes through the vector's JP to the handler at 0400.
struct StackWalk : ::testing::Test {
  void SetUp() override {
    Put(0x0100, {0x31, 0x00, 0x90, 0xCD, 0x00, 0x02});  // LD SP,9000; CALL 0200
    Put(0x0200, {0xE5, 0xCD, 0x00, 0x03});              // PUSH HL; CALL 0300
    Put(0x0310, {0xDF});                                // RST 18
    Put(0x0018, {0xC3, 0x00, 0x04});                    // JP 0400
    Push({0x0106, 0x1234, 0x0204, 0x0311});
    SetWord(reg::kPC, 0x0405);
    symbols.starts = {{0x0100, "main"}, {0x0200, "A"}, {0x0300, "B"}, {0x0400, "handler"}};
  }
  void Put(std::uint16_t at, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) memory.memory[at++] = b;
  }
  // Pushes the words in order, the last one on top.
  void Push(std::initializer_list<std::uint16_t> words) {
    for (std::uint16_t w : words) {
      sp = static_cast<std::uint16_t>(sp - 2);
      memory.SetWord(sp, w);
    }
    SetWord(reg::kSP, sp);
  }
  void SetWord(int offset, std::uint16_t value) {
    registers[offset] = value & 0xFF;
    registers[offset + 1] = value >> 8;
  }
  std::vector<StackFrame> Walk(RoutineMap* routines, StackWalkLimits limits = {}) {
    Outcome<std::vector<StackFrame>> frames =
        WalkStack(registers, Cpu::kZ80, memory, routines, limits);
    EXPECT_TRUE(frames) << (frames ? "" : frames.error());
    return frames ? *frames : std::vector<StackFrame>{};
  }

  FakeValues memory;
  Symbols symbols;
  RegisterBlock registers{};
  std::uint16_t sp = 0x9000;
};

TEST_F(StackWalk, FindsCallAndRestartFramesPastPushedData) {
  const std::vector<StackFrame> expected = {
      {{0, 0x0311}, {0, 0x0310}, 0x8FFE - 6, 0x0018, true},
      {{0, 0x0204}, {0, 0x0201}, 0x8FFE - 4, 0x0300, false},
      {{0, 0x0106}, {0, 0x0103}, 0x8FFE, 0x0200, false},
  };
  EXPECT_EQ(Walk(&symbols), expected);
  EXPECT_EQ(Walk(nullptr), expected);
}

TEST_F(StackWalk, ACallWhoseTargetDoesNotFitTheRoutineBelowIsNoFrame) {
  // A word that returns after a CALL 0308 cannot be B's caller once the
  // symbols say B starts at 0300: it is passed over as data.
  Put(0x0500, {0xCD, 0x08, 0x03});  // CALL 0308 at 0500
  memory.SetWord(0x8FFE - 4, 0x0503);
  const std::vector<StackFrame> frames = Walk(&symbols);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1].returnAddress.offset, 0x0106);
  // Without symbols 0308 lies below the RST site at 0310 and so fits.
  EXPECT_EQ(Walk(nullptr)[1].returnAddress.offset, 0x0503);
  // A call beyond the site fits neither way.
  Put(0x0500, {0xCD, 0x20, 0x03});
  EXPECT_EQ(Walk(nullptr)[1].returnAddress.offset, 0x0106);
}

TEST_F(StackWalk, StopsAtTheLimits) {
  EXPECT_EQ(Walk(&symbols, {.top = 0xFFFF, .maxFrames = 2}).size(), 2u);
  EXPECT_EQ(Walk(&symbols, {.top = 0x8FFD}).size(), 2u);  // the outer slot is past the top
  EXPECT_EQ(Walk(&symbols, {.top = 0xFFFF, .maxFrames = 16, .maxPassedOver = 0}).size(), 2u);
  SetWord(reg::kSP, 0x9000);
  EXPECT_TRUE(Walk(&symbols, {.top = 0x8FFF}).empty());
}

TEST_F(StackWalk, AnUnreadableStackIsAnError) {
  memory.unreadableFrom = 0x8000;
  Outcome<std::vector<StackFrame>> frames = WalkStack(registers, Cpu::kZ80, memory, &symbols);
  ASSERT_FALSE(frames);
  EXPECT_EQ(frames.error(), "No response from target");
}

TEST_F(StackWalk, StepOutStopsOnlyWhenTheRoutineItselfHasReturned) {
  // Innermost frame: B's RST returns to 0311 from the slot at 8FF8.
  Outcome<StepOut> out = StepOut::From(Walk(&symbols));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->returnAddress().offset, 0x0311);
  const struct {
    std::uint16_t pc, sp;
    StepOut::Verdict verdict;
  } stops[] = {
      {0x0311, 0x8FF6, StepOut::Verdict::kRunOn},  // a deeper activation returned
      {0x0311, 0x8FF8, StepOut::Verdict::kRunOn},
      {0x0312, 0x8FFA, StepOut::Verdict::kRunOn},     // elsewhere
      {0x0311, 0x8FFA, StepOut::Verdict::kReturned},  // RET popped the slot
  };
  for (const auto& stop : stops) {
    SetWord(reg::kPC, stop.pc);
    SetWord(reg::kSP, stop.sp);
    EXPECT_EQ(out->Judge(registers), stop.verdict) << std::hex << stop.pc << " " << stop.sp;
  }
  EXPECT_FALSE(StepOut::From({}));
  EXPECT_TRUE(StackAbove(0x0000, 0xFFFE));  // a stack at the very top wraps
  EXPECT_FALSE(StackAbove(0x9000, 0xFFFE));
  EXPECT_FALSE(StackAbove(0x8000, 0x8000));
}

}  // namespace
}  // namespace quarx
