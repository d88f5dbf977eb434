/*
 * Checks how a typed line becomes a command, from the single helpers up to a whole debugger.
 * Keyword lookup and token splitting run on a local table and plain buffers, while dispatch and
 * file opening each build their own TestDebugger. Outcomes come back as Status values, compared
 * with the err constants or turned into text for the user.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "commands/dispatcher.h"
#include "../../support/status_text.h"
#include "../../support/test_debugger.h"

namespace quarx {
namespace {

// A handler to fill the table slots; the lookup tests compare indexes and never call it.
Status Noop(Session&, const char*) { return err::kOk; }
// The order matters, since the expected results are indexes into this table. The entry with the
// empty name closes it and must not match an empty token, which gives -1.
const CommandEntry kTable[] = {{"Dump", Noop}, {"D", Noop}, {"ClearSymbols", Noop}, {"", nullptr}};

TEST(FindKeyword, MatchesWholeKeywordsIgnoringCase) {
  // "d" must give 1 although Dump comes first, and "Dum" gives -1, so a prefix is no match.
  struct Case {
    const char* token;
    int expected;
  } cases[] = {{"dump", 0}, {"DUMP", 0}, {"d", 1}, {"Dum", -1}, {"Dumpx", -1},
               {"clearsymbols", 2}, {"CLEARSYMBOLS", 2}, {"", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(FindKeyword(c.token, static_cast<int>(std::strlen(c.token)), kTable), c.expected)
        << c.token;
  // Characters equal when they differ at most in 0x20: '@' matches '`'.
  const CommandEntry odd[] = {{"A@", Noop}, {"", nullptr}};
  EXPECT_EQ(FindKeyword("a`", 2, odd), 0);
}

TEST(NextToken, SkipsBlanksAndStopsAtDelimiters) {
  const char* cursor = " \t hello world";
  char token[16];
  EXPECT_EQ(NextToken(cursor, BlankDelimiters, token, sizeof token), 5);
  EXPECT_STREQ(token, "hello");
  EXPECT_STREQ(cursor, " world");
  cursor = "";
  EXPECT_EQ(NextToken(cursor, BlankDelimiters, token, sizeof token), 0);
  EXPECT_STREQ(token, "");
  cursor = "a,b";
  EXPECT_EQ(NextToken(cursor, ",", token, sizeof token), 1);
  EXPECT_STREQ(cursor, ",b");
  // A token longer than the buffer is cut, but the cursor passes all of it.
  cursor = "abcdefghijklmnopqrstuvwxyz rest";
  // Told that the buffer holds 8, NextToken stores 7 characters and the terminator but returns the
  // full 26, so a caller can tell that the token was cut.
  EXPECT_EQ(NextToken(cursor, BlankDelimiters, token, 8), 26);
  EXPECT_STREQ(token, "abcdefg");
  EXPECT_STREQ(cursor, " rest");
}

TEST(ExecuteCommand, DispatchesByKeyword) {
  testing::TestDebugger t;
  EXPECT_EQ(t.Run("Dum 100"), err::kUnknownCommand);
  EXPECT_EQ(t.Run(" \t "), err::kOk);
  EXPECT_EQ(t.Run(""), err::kOk);
  EXPECT_EQ(t.Run("quit"), err::kQuit);
  EXPECT_EQ(t.Run("Q extra text"), err::kQuit);
  EXPECT_EQ(t.Run("Echo   hello  there"), err::kOk);
  // Blanks before the argument are dropped, but the double blank inside it survives.
  EXPECT_EQ(t.LastDataLine(), "hello  there");
}

TEST(ExecuteCommand, ProcessorTableIsSearchedFirst) {
  testing::TestDebugger t;
  EXPECT_EQ(t.Run("foo"), err::kOk);
  EXPECT_EQ(t.LastDataLine(), "Foo on you");
}

TEST(ErrorMessage, CoversTheTableAndBeyond) {
  EXPECT_EQ(ErrorMessage(0), "normal");
  EXPECT_EQ(ErrorMessage(-3), "");
  EXPECT_EQ(ErrorMessage(err::kCantInitComm), "Can't init comm port");
  EXPECT_EQ(ErrorMessage(err::kFileExists), "File Exists");
  EXPECT_EQ(ErrorMessage(err::kNoTraceStorage), "No trace storage");
  EXPECT_EQ(ErrorMessage(Status::Text("Cannot open x.cmd")), "Cannot open x.cmd");
  EXPECT_EQ(Status::Text("Cannot open x.cmd"), err::kErrorText);
  // Codes are negative and the text shows them negated, so -50 reads 50 and a stray 3 reads -3.
  EXPECT_EQ(ErrorMessage(-50), "Unknown: 50");
  EXPECT_EQ(ErrorMessage(-45), "Unknown: 45");
  EXPECT_EQ(ErrorMessage(3), "Unknown: -3");
}

TEST(OpenFileArgument, ReportsMissingNamesAndUnopenableFiles) {
  testing::TestDebugger t;
  std::string name;
  std::FILE* file = nullptr;
  const char* cursor = "   ";
  EXPECT_EQ(OpenFileArgument(name, cursor, "r", &file), err::kNoFileSpecified);
  cursor = "/nonexistent/dir/f.cmd rest";
  EXPECT_EQ(ComposedError(OpenFileArgument(name, cursor, "r", &file)), "Cannot open /nonexistent/dir/f.cmd");
  // The cursor passes the name even though the open failed.
  EXPECT_STREQ(cursor, " rest");
}

}  // namespace
}  // namespace quarx
