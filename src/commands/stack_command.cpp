// Stack: the call stack as the walk from SP finds it, one line a frame in
// the data window, innermost caller first.
#include <cstdio>
#include <string>

#include "base/text_sink.h"
#include "commands/commands.h"
#include "commands/session.h"
#include "engine/line_table.h"
#include "engine/nexpr.h"
#include "engine/registers.h"
#include "engine/source_files.h"
#include "engine/symbol_table.h"
#include "engine/target_values.h"

namespace quarx {
namespace {

std::string Symbolic(Session& d, TargetAddress address) {
  char text[kMaxSymbolicText + 1] = {};
  d.symbols().SymbolOutput = text;
  d.symbols().AppendSymbolicAddress(false, address);
  return text;
}

// ", file:line" of the source line whose code holds the call, or nothing.
std::string SourceOf(Session& d, TargetAddress address) {
  int index = 0;
  if (FindLineByAddress(d, address, &index) < 0) return "";
  const LineRecord& line = d.sources().Line(index);
  if (!d.sources().ValidFile(line.file)) return "";
  return std::string(", ") + d.sources().FileName(line.file) + ":" + std::to_string(line.line);
}

}  // namespace

Status CmdStack(Session& d, const char*) {
  Outcome<std::vector<StackFrame>> frames = TargetStack(d);
  if (!frames) return Status::Text("Stack: " + frames.error());
  const unsigned sp = d.regs().Word(reg::kSP);
  if (frames->empty()) {
    wprintf(d.out(), "\nStack from SP %04X: no caller found", sp);
    return err::kOk;
  }
  wprintf(d.out(), "\nStack from SP %04X:", sp);
  unsigned number = 0;
  for (const StackFrame& f : *frames) {
    const std::string returns = FormatAddress(d, f.returnAddress);
    const std::string site = FormatAddress(d, f.callSite);
    wprintf(d.out(), "\n#%u) %s %s, %s at %s%s", ++number, returns.c_str(),
            Symbolic(d, f.returnAddress).c_str(), f.restart ? "RST" : "CALL", site.c_str(),
            SourceOf(d, f.callSite).c_str());
  }
  return err::kOk;
}

}  // namespace quarx
