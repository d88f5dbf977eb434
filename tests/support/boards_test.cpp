// The table of boards: each case's name is readable in a test's name, and
// every image it names has been built.
#include "boards.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>

namespace quarx::testing {
namespace {

TEST(BoardTable, NamesAreDistinctWordsAndPrintAsThemselves) {
  std::set<std::string> names;
  for (const Board& b : BoardTable()) {
    const std::string name = b.name;
    SCOPED_TRACE(name);
    ASSERT_FALSE(name.empty());
    for (char c : name) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
    EXPECT_TRUE(names.insert(name).second);
    // gtest shows the parameter with the name, never as its bytes.
    EXPECT_EQ(::testing::PrintToString(b), name);
  }
}

TEST(BoardTable, EveryImageNamedIsThere) {
  for (const Board& b : BoardTable())
    for (std::size_t i = 0; i + 1 < b.options.size(); ++i)
      if (b.options[i] == "--rom" || b.options[i] == "--ram") {
        const std::string file = b.options[i + 1].substr(0, b.options[i + 1].find('@'));
        EXPECT_TRUE(std::filesystem::exists(file)) << b.name << ": " << file;
      }
}

// A suite instantiated over the table: the cases' names end in the board's.
class NamedByBoard : public ::testing::TestWithParam<Board> {};
TEST_P(NamedByBoard, TheCaseCarriesTheBoardsName) {
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  EXPECT_EQ(test, std::string("TheCaseCarriesTheBoardsName/") + GetParam().name);
  EXPECT_EQ(::testing::UnitTest::GetInstance()->current_test_info()->value_param(),
            std::string(GetParam().name));
}
INSTANTIATE_TEST_SUITE_P(Boards, NamedByBoard, AllBoards(), BoardName);

}  // namespace
}  // namespace quarx::testing
