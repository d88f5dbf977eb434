/*
 * Checks the tracking allocator by misusing it and comparing what it reports with the exact text
 * expected. Each test gets its own allocator writing to a temporary file, which Reports reads
 * back. Beside the text, the tests check two counters: blocks still outstanding, and memory
 * errors, which here rise for failed allocations but not for bad releases. Several expected texts
 * hold the line of the offending call, so `__LINE__ + 1` must stay directly above that call, with
 * not even a comment between.
 */
#include "base/allocator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace quarx {
namespace {

// An allocator whose reports are captured for reading back.
class AllocatorTest : public ::testing::Test {
 protected:
  AllocatorTest() : stream_(std::tmpfile()) { alloc_.ReportStream = stream_; }
  ~AllocatorTest() override { std::fclose(stream_); }

  // Returns all text since the test began, not just the newest. The final seek puts the position
  // back at the end, so later reports append, and it is also what C requires between reading and
  // writing one stream.
  std::string Reports() {
    std::fflush(stream_);
    std::rewind(stream_);
    std::string text;
    for (int c; (c = std::fgetc(stream_)) != EOF;) text += static_cast<char>(c);
    std::fseek(stream_, 0, SEEK_END);
    return text;
  }

  std::FILE* stream_;
  Allocator alloc_;
};

// Expected texts take the path from CallSite, so they don't depend on how the build names this
// file.
std::string ThisFile() { return CallSite::current().file_name(); }

TEST_F(AllocatorTest, CleanRunReportsNothing) {
  void* a = alloc_.TrackedAlloc(10);
  void* b = alloc_.TrackedAlloc(1000);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(alloc_.BlocksOutstanding, 2);
  alloc_.TrackedFree(b);
  alloc_.TrackedFree(a);
  alloc_.AllocReport();
  EXPECT_EQ(alloc_.BlocksOutstanding, 0);
  EXPECT_EQ(Reports(), "");
}

TEST_F(AllocatorTest, AreaIsAlignedForAnyRecord) {
  void* a = alloc_.TrackedAlloc(24);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % alignof(std::max_align_t), 0u);
  alloc_.TrackedFree(a);
}

TEST_F(AllocatorTest, OverrunIsReportedWithSizeAndBlockKept) {
  auto* a = static_cast<char*>(alloc_.TrackedAlloc(10));
  // Eleven bytes into a ten-byte area: the last one lands just past its end.
  std::memset(a, 'x', 11);
  int line = __LINE__ + 1;
  alloc_.TrackedFree(a);
  char expected[200];
  // The report gives the block's address, six bytes before the area the caller got.
  std::snprintf(expected, sizeof expected, "\nCorrupted block %p, 10 bytes at line %d in %s",
                static_cast<void*>(a - 6), line, ThisFile().c_str());
  EXPECT_EQ(Reports(), expected);
  EXPECT_EQ(alloc_.BlocksOutstanding, 1);  // kept, not released
  EXPECT_EQ(alloc_.MemoryErrors, 0);
}

TEST_F(AllocatorTest, UnderrunOfTheHeaderIsReported) {
  auto* a = static_cast<char*>(alloc_.TrackedAlloc(4));
  a[-1] = 0;  // the guard word
  alloc_.TrackedFree(a);
  EXPECT_NE(Reports().find("Corrupted block"), std::string::npos);
  EXPECT_EQ(alloc_.BlocksOutstanding, 1);
}

TEST_F(AllocatorTest, DoubleFreeIsReportedOnTheSecondRelease) {
  void* a = alloc_.TrackedAlloc(16);
  alloc_.TrackedFree(a);
  EXPECT_EQ(Reports(), "");
  alloc_.TrackedFree(a);
  EXPECT_NE(Reports().find(", 0 bytes at line"), std::string::npos) << Reports();
  // The first release took the count from 1 to 0; the second must not take it to -1.
  EXPECT_EQ(alloc_.BlocksOutstanding, 0);
  EXPECT_EQ(alloc_.MemoryErrors, 0);
}

TEST_F(AllocatorTest, NullReleaseIsReportedNotCounted) {
  int line = __LINE__ + 1;
  alloc_.TrackedFree(nullptr);
  EXPECT_EQ(Reports(), "\nAttempt to Free null pointer at line " + std::to_string(line) +
                           " in " + ThisFile());
  EXPECT_EQ(alloc_.MemoryErrors, 0);
}

TEST_F(AllocatorTest, ZeroSizeIsCountedAsError) {
  // The message ends with the number of blocks outstanding, so this one makes it ". 1"; the
  // exhausted heap test has none and expects ". 0".
  void* keep = alloc_.TrackedAlloc(8);
  int line = __LINE__ + 1;
  EXPECT_EQ(alloc_.TrackedAlloc(0), nullptr);
  EXPECT_EQ(Reports(), "\nAttempt to malloc 0 bytes at line " + std::to_string(line) + " in " +
                           ThisFile() + ". 1");
  EXPECT_EQ(alloc_.MemoryErrors, 1);
  alloc_.TrackedFree(keep);
}

TEST_F(AllocatorTest, ExhaustedHeapIsCountedAsError) {
  // Replacing the heap hook makes the allocation fail without using up real memory.
  alloc_.HeapAlloc = [](std::size_t) -> void* { return nullptr; };
  int line = __LINE__ + 1;
  EXPECT_EQ(alloc_.TrackedAlloc(5000), nullptr);
  EXPECT_EQ(Reports(), "\nMalloc out of memory 5000 bytes at line " + std::to_string(line) +
                           " in " + ThisFile() + ". 0");
  EXPECT_EQ(alloc_.MemoryErrors, 1);
  EXPECT_EQ(alloc_.BlocksOutstanding, 0);
}

TEST_F(AllocatorTest, LeakSummary) {
  alloc_.TrackedAlloc(3);
  alloc_.AllocReport();
  EXPECT_EQ(Reports(), "\n\nBlocks outstanding at exit: 1\nNumber of memory errors: 0");
}

TEST_F(AllocatorTest, ErrorsAloneAlsoPrintTheSummary) {
  alloc_.TrackedAlloc(0);
  // Reports rereads everything, so the length of the earlier text is cut off to leave the summary
  // alone.
  std::string before = Reports();
  alloc_.AllocReport();
  EXPECT_EQ(Reports().substr(before.size()),
            "\n\nBlocks outstanding at exit: 0\nNumber of memory errors: 1");
}

}  // namespace
}  // namespace quarx
