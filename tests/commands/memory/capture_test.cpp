// Capture and CaptureSpec: one capture file at a time, closed complete.
#include <gtest/gtest.h>

#include "engine/capture.h"
#include "../../support/status_text.h"
#include "memory_fixture.h"
#include "tui/keys.h"

namespace quarx::testing {
namespace {

// The tests drive capture both through command lines and by writing to the object directly;
// capture() fetches it through d() on each call, so it needs a live debugger.
class CaptureTest : public MemoryTest {
 protected:
  void SetUp() override { OpenSimulation(); }
  Capture& capture() { return d().capture(); }
};

// a.cap is read back while b.cap is still capturing, so its text must be on disk as soon as the
// second command returns.
TEST_F(CaptureTest, ASecondCaptureClosesTheFirstComplete) {
  WriteFile(Path("a.cap"), "old text that must go");
  ASSERT_EQ(Run("Capture " + Path("a.cap")), err::kOk);
  EXPECT_TRUE(capture().CaptureActive());
  capture().Write("first");
  ASSERT_EQ(Run("CAP " + Path("b.cap")), err::kOk);
  EXPECT_EQ(ReadFile(Path("a.cap")), "first");  // truncated, then complete
  capture().PutChar('x');
  capture().Printf("%04X", 0x12);
  EXPECT_EQ(capture().CaptureFileName, Path("b.cap"));
  ASSERT_EQ(Run("Capture"), err::kOk);  // stops without asking
  EXPECT_FALSE(capture().CaptureActive());
  // PutChar gave the x, and %04X of 0x12 gave 0012.
  EXPECT_EQ(ReadFile(Path("b.cap")), "x0012");
  capture().Write("dropped while off");
  EXPECT_EQ(ReadFile(Path("b.cap")), "x0012");
}

// The running capture is ended even though the new file can't be opened, and it is not resumed.
TEST_F(CaptureTest, FailedOpenLeavesCaptureOff) {
  ASSERT_EQ(Run("Capture " + Path("a.cap")), err::kOk);
  capture().Write("kept");
  EXPECT_EQ(ComposedError(Run("Capture " + Path("no/dir/b.cap"))), "Cannot open " + Path("no/dir/b.cap"));
  EXPECT_FALSE(capture().IsOpen());
  EXPECT_EQ(ReadFile(Path("a.cap")), "kept");
  // Not capturing and no file: the capture dialog asks; Esc leaves it
  // with nothing opened.
  console->PushKey(key::kEsc);
  EXPECT_EQ(Run("Capture"), err::kOk);
  // An empty script shows that the dialog really took the Esc.
  EXPECT_TRUE(console->ScriptEmpty());
  EXPECT_FALSE(capture().IsOpen());
}

TEST_F(CaptureTest, CaptureWithoutAFileRunsTheLineOfTheDialog) {
  // The name typed without a directory takes the mask's.
  ASSERT_EQ(Run("CaptureSpec " + Path("*.cap")), err::kOk);
  console->PushKeys("c.cap\r");
  ASSERT_EQ(Run("Capture"), err::kOk);
  EXPECT_TRUE(console->ScriptEmpty());
  // The dialog's answer ends up as a full command line, as if it had been typed.
  EXPECT_STREQ(d().CommandBuffer, ("Capture " + Path("c.cap")).c_str());
  EXPECT_TRUE(capture().CaptureActive());
  EXPECT_EQ(capture().CaptureFileName, Path("c.cap"));
  ASSERT_EQ(Run("Dump 0 1"), err::kOk);
  ASSERT_EQ(Run("Capture"), err::kOk);  // capturing: stops without asking
  EXPECT_FALSE(capture().CaptureActive());
  // The dump's own output is all that is captured: the row for one byte at 0000, with nothing from
  // the command that stops it.
  EXPECT_EQ(ReadFile(Path("c.cap")), "\n\n0000  00    .");
}

TEST_F(CaptureTest, AFileStillOpenAtExitIsClosedComplete) {
  ASSERT_EQ(Run("Capture " + Path("exit.cap")), err::kOk);
  ASSERT_EQ(Run("Dump 0 1"), err::kOk);
  // Destroying the debugger must close the file, so it is read only afterwards.
  debugger.reset();
  EXPECT_EQ(ReadFile(Path("exit.cap")), "\n\n0000  00    .");
}

TEST_F(CaptureTest, CaptureSpecTakesTheRestOfTheLine) {
  EXPECT_EQ(capture().CaptureSpec, "*.cap");
  // The line end is not part of the mask.
  EXPECT_EQ(Run("CaptureSpec logs/*.txt\r\n"), err::kOk);
  EXPECT_EQ(capture().CaptureSpec, "logs/*.txt");
  // A mask of 100 characters is not refused but kept at kSpecLength.
  EXPECT_EQ(Run("CaptureSpec " + std::string(100, 'x')), err::kOk);
  EXPECT_EQ(capture().CaptureSpec.size(), Capture::kSpecLength);
}

}  // namespace
}  // namespace quarx::testing
