/*
 * Gathers symbols and source lines in memory and prints them in one pass at the end. AddSymbol and
 * AddLine check each entry against the debugger's limits and warn about what they drop; Write
 * prints what was kept. The vectors hold the order of first appearance, the maps beside them find
 * an entry by name, and a file's index in files_ ties each line to its file.
 */
#include "command_file.h"

#include "frame.h"

namespace qxmodern {

namespace {
constexpr std::uint32_t kHighestAddress = qxconv::kHighestAddress;
constexpr std::uint32_t kHighestLine = qxconv::kHighestLineNumber;
}  // namespace

void CommandFile::AddSymbol(const std::string& name, std::uint32_t value) {
  if (!qxconv::IsSymbolName(name)) {
    reporter_.Warn("symbol %s left out: the debugger does not accept the name", name.c_str());
    return;
  }
  if (value > kHighestAddress) {
    reporter_.Warn("symbol %s left out: value %X is not a 16-bit address", name.c_str(), value);
    return;
  }
  // The size before the append is the index the new symbol is about to get, so both containers
  // must grow together.
  auto [it, added] = symbol_index_.try_emplace(name, symbols_.size());
  if (added) {
    symbols_.emplace_back(name, static_cast<std::uint16_t>(value));
    return;
  }
  std::uint16_t& kept = symbols_[it->second].second;
  if (kept != value) {
    reporter_.Warn("symbol %s defined twice (%X and %X): the last one is kept", name.c_str(),
                   kept, value);
    // Overwriting in place keeps the first position: A=100, B=200, A=300 is written as A 300, then
    // B 200.
    kept = static_cast<std::uint16_t>(value);
  }
}

void CommandFile::AddLine(const std::string& file, std::uint32_t line, std::uint32_t address) {
  if (file.empty() || file.find_first_of(" \t") != std::string::npos) {
    reporter_.Warn("lines of \"%s\" left out: a FILE name cannot hold blanks", file.c_str());
    return;
  }
  if (address > kHighestAddress || line == 0 || line > kHighestLine) {
    reporter_.Warn("line %u of %s at %X left out: out of the debugger's range", line,
                   file.c_str(), address);
    return;
  }
  auto found = file_index_.find(file);
  if (found == file_index_.end()) {
    // Only a new name is refused here; files already in the table still take lines.
    if (files_.size() == kMostSourceFiles) {
      reporter_.Warn("lines of %s left out: the debugger holds only %zu source files",
                     file.c_str(), kMostSourceFiles);
      return;
    }
    found = file_index_.emplace(file, static_cast<unsigned>(files_.size())).first;
    files_.push_back(file);
  }
  LineEntry entry{found->second, line};
  // Unlike symbols, the first line at an address wins. The same file and line again is dropped
  // without a warning.
  auto [it, added] = lines_.try_emplace(static_cast<std::uint16_t>(address), entry);
  if (added || (it->second.file == entry.file && it->second.line == entry.line)) return;
  reporter_.Warn("line %u of %s left out: %04X already starts line %u of %s", line,
                 file.c_str(), address, it->second.line, files_[it->second.file].c_str());
}

void CommandFile::Write(qxconv::CommandWriter& out) const {
  for (const auto& [name, value] : symbols_) out.Symbol("DEF %s 0%lX", name.c_str(), value);
  for (unsigned file = 0; file < files_.size(); ++file) {
    // When File() returns false, the file's LINE lines are skipped with it.
    if (!out.File(files_[file])) continue;
    for (const auto& [address, entry] : lines_) {
      if (entry.file == file) out.Line("LINE %lu %lX", entry.line, address);
    }
  }
}

}  // namespace qxmodern
