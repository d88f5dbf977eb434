// Converters write their DEF lines in address order, which the debugger's
// table takes without moving what it holds; the table must end up byte for
// byte as with the lines in the order the tool gave them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "../support/test_debugger.h"
#include "command_writer.h"
#include "engine/symbol_table.h"

namespace quarx {
namespace {

using Symbol = std::pair<const char*, unsigned long>;

// What the table holds after playing `lines` (one command a line), as the
// Record command writes it.
std::string TableAfter(const std::string& lines, bool caseSensitive) {
  testing::TestDebugger t;
  t.d().symbols().CaseSensitive = caseSensitive ? 1 : 0;
  std::size_t start = 0;
  for (std::size_t end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_EQ(t.Run(lines.substr(start, end - start).c_str()), err::kOk) << lines.substr(start, end - start);
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  t.d().symbols().WriteSymbolDefs(out);
  std::fclose(out);
  std::string table(text, size);
  std::free(text);
  return table;
}

std::string Written(const std::vector<Symbol>& symbols) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  qxconv::CommandWriter writer(out, qxconv::Reporter{stderr, "test"});
  for (auto [name, value] : symbols) writer.Symbol("DEF %s 0%lX", name, value);
  writer.Flush();
  std::fclose(out);
  std::string lines(text, size);
  std::free(text);
  return lines;
}

std::string AsGiven(const std::vector<Symbol>& symbols) {
  std::string lines;
  for (auto [name, value] : symbols) {
    char line[64];
    std::snprintf(line, sizeof line, "DEF %s 0%lX\n", name, value);
    lines += line;
  }
  return lines;
}

TEST(AddressOrder, TableIsTheSameAsWithTheToolsOrder) {
  const std::vector<std::vector<Symbol>> cases = {
      // Out of order, with equal addresses far apart.
      {{"START", 0x1F40}, {"loop", 0x100}, {"MID", 0x200}, {"ALIAS", 0x100}, {"END", 0xFFFF},
       {"ZERO", 0}, {"AGAIN", 0x100}, {"MID2", 0x200}},
      // A name defined twice, and two spellings of one name: the order decides.
      {{"X", 0x500}, {"Y", 0x100}, {"X", 0x50}, {"Count", 0x300}, {"COUNT", 0x30}},
  };
  for (const auto& symbols : cases) {
    std::string written = Written(symbols);
    for (bool caseSensitive : {true, false})
      EXPECT_EQ(TableAfter(written, caseSensitive), TableAfter(AsGiven(symbols), caseSensitive))
          << written;
  }
  // The first case is written in address order.
  EXPECT_EQ(Written(cases[0]),
            "DEF ZERO 00\nDEF loop 0100\nDEF ALIAS 0100\nDEF AGAIN 0100\nDEF MID 0200\n"
            "DEF MID2 0200\nDEF START 01F40\nDEF END 0FFFF\n");
}

}  // namespace
}  // namespace quarx
