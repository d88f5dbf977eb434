// A debugger whose target has a mapped window at 8000-BFFF, for the
// evaluator and symbol tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tui/debugger.h"
#include "engine/nexpr.h"
#include "commands/symbol_commands.h"
#include "engine/symbol_table.h"
#include "target/link.h"
#include "../../support/test_debugger.h"
#include "engine/registers.h"

namespace quarx::testing {

class ExprTest : public ::testing::Test {
 protected:
  ExprTest() { Map(0x8000, 0xBFFF); }

  void Map(std::uint16_t low, std::uint16_t high) {
    d().link().MappedLow = low;
    d().link().MappedHigh = high;
  }

  Debugger& d() { return td_.d(); }
  Symbols& symbols() { return d().symbols(); }

  void Def(const char* text, std::uint8_t kind = kOrdinarySymbol) {
    ASSERT_EQ(DefineSymbol(d(), kind, text), err::kOk) << text;
  }

  // The symbolic text of an address, padded or not.
  std::string Symbolic(TargetAddress address, bool pad = false) {
    char text[kMaxSymbolicText] = {};
    symbols().SymbolOutput = text;
    symbols().AppendSymbolicAddress(pad, address);
    EXPECT_EQ(symbols().SymbolOutput, text + std::string(text).size());
    return text;
  }

  TestDebugger td_;
};

}  // namespace quarx::testing
