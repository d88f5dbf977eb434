/*
 * Turns a target address into the source line that covers it, with its file as a path in the
 * client's form, and that line into the protocol's JSON.
 */
#include "dap/source_lines.h"

#include "commands/session.h"
#include "dap/source_paths.h"
#include "engine/line_table.h"
#include "engine/source_files.h"

namespace quarx::dap {

std::optional<SourceLine> LineOf(Session& s, const std::string& folder, TargetAddress address) {
  int index = -1;
  const int distance = FindLineByAddress(s, address, &index);
  if (distance < 0 || index < 0) return std::nullopt;
  const LineRecord& record = s.sources().Line(index);
  if (!s.sources().ValidFile(record.file)) return std::nullopt;
  const std::string name = s.sources().FileName(record.file);
  // A distance of 0 means the address is the line's first.
  return SourceLine{ClientPath(folder, name), name, record.file, static_cast<int>(record.line), distance == 0};
}

Json SourceOf(const SourceLine& line) { return {{"name", line.name}, {"path", line.path}}; }

}  // namespace quarx::dap
