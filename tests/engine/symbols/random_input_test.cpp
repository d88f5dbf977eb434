// Random text through the evaluator and symbol definition: every input
// ends in a status, never a crash or a sanitizer report.
#include <random>
#include <string>

#include "commands/dispatcher.h"
#include "expr_fixture.h"
#include "tui/keys.h"

namespace quarx::testing {
namespace {

class RandomInputTest : public ExprTest {};

TEST_F(RandomInputTest, EvaluatorAndDefineSymbolSurviveRandomText) {
  std::mt19937 random(20240601);
  // Mostly characters the language gives meaning to, so that deep paths
  // are reached, plus any byte at all now and then.
  const std::string alphabet = "0123456789abcdefABCDEFxX.:'+-*/&| \t\r\n,_$?HLPCSGaf-";
  symbols().AutoGenerateFlag = 1;
  for (int round = 0; round < 200000; ++round) {
    std::string text(random() % 40, ' ');
    for (char& c : text)
      c = random() % 16 == 0 ? static_cast<char>(1 + random() % 255)
                             : alphabet[random() % alphabet.size()];
    const char* cursor = text.c_str();
    TargetAddress result{};
    Status status = EvalExpression(d(), cursor, result);
    ASSERT_LE(status, 0);
    ASSERT_GE(cursor, text.c_str());
    ASSERT_LE(cursor, text.c_str() + text.size());
    // Blank text opens the "Symbols" dialog, which Esc leaves.
    const bool blank = text.find_first_not_of(BlankDelimiters) == std::string::npos;
    if (blank) td_.console().PushKey(key::kEsc);
    status = DefineSymbol(d(), random() % 2, text.c_str());
    ASSERT_LE(status, 0);
    ASSERT_TRUE(td_.console().ScriptEmpty()) << text;
    if (status == err::kOk && round % 3 == 0) symbols().AutoSymbol(result);
    if (round % 20000 == 0) symbols().ClearSymbols();
  }
}

}  // namespace
}  // namespace quarx::testing
