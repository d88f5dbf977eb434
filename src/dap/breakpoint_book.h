// The client's breakpoints (by source line, by function name, by
// instruction address) and the addresses they resolve to.  The client sets
// each kind as a whole list; the book keeps the engine's breakpoint table
// holding the addresses of all of them, and only those it put there itself,
// so breakpoints set with B in the Debug Console stay as they are.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/target_address.h"
#include "dap/messages.h"

namespace quarx {
class Session;
}

namespace quarx::dap {

class BreakpointBook {
 public:
  BreakpointBook(Session& session, std::string folder) : session_(session), folder_(std::move(folder)) {}

  // Each replaces the breakpoints of its kind (of the one file for lines)
  // and gives the protocol's Breakpoint list for the response.  Nothing
  // reaches the target until Apply.
  Json SetLines(const std::string& path, const Json& requested);
  Json SetFunctions(const Json& requested);
  Json SetInstructions(const Json& requested);
  // The lists as they stand after Apply.
  Json LinesShown(const std::string& path) const { return Shown(lines_.at(path)); }
  Json FunctionsShown() const { return Shown(functions_); }
  Json InstructionsShown() const { return Shown(instructions_); }

  // Brings the breakpoint table up to date with the book.  The breakpoints
  // whose address the table refused are marked unverified with the reason;
  // they are given back for breakpoint events.
  std::vector<Json> Apply();

  // The reason and the ids of the client's breakpoints at the address, for
  // a stop there.
  struct Hit {
    std::string reason;
    std::vector<int> ids;
  };
  std::optional<Hit> HitAt(TargetAddress address) const;

 private:
  struct Entry {
    int id = 0;
    std::optional<TargetAddress> address;
    const char* reason = "breakpoint";
    Json shown;  // the protocol's Breakpoint as last reported
  };
  static std::uint32_t Key(TargetAddress a) { return static_cast<std::uint32_t>(a.page) << 16 | a.offset; }
  Entry NewEntry(const char* reason);
  Json Shown(const std::vector<Entry>& entries) const;
  std::vector<Entry*> AllEntries();

  Session& session_;
  std::string folder_;
  int nextId_ = 1;
  std::map<std::string, std::vector<Entry>> lines_;  // by file index name
  std::vector<Entry> functions_;
  std::vector<Entry> instructions_;
  std::set<std::uint32_t> inserted_;  // table entries the book made
  std::map<std::uint32_t, std::string> refused_;  // address -> why the table refused it
};

// "0x0107" (or an expression of the command language) and an offset: the
// address, or the error's text.
struct AddressResult {
  TargetAddress address;
  std::string error;
};
AddressResult ParseMemoryReference(Session& session, const std::string& reference, long long offset);

// The address as the protocol shows references: "0x0107".
std::string MemoryReference(TargetAddress address);

}  // namespace quarx::dap
