// The client's breakpoints (by source line, by function name, by
// instruction address) and the addresses they resolve to.  The client sets
// each kind as a whole list; the book keeps the engine's breakpoint table
// holding the addresses of all of them, and takes out only those that are
// the client's.  A breakpoint's condition, hit count and log text go to the
// table's entry; where several of the client's share an address, the first
// that has any gives them.
//
// The book also follows the table's other breakpoints (the console's B,
// the launch's command files), so that the client shows each of them: it
// gives each an id and tells the client when one comes or goes.  When the
// client then sets a breakpoint where one of those is (an editor adds the
// breakpoint it was told of to its file's list), the two are the same: it
// keeps its id and its options, and is the client's from then on, so
// taking it out in the editor takes it out of the table.  A breakpoint of
// the client's that the console takes out is gone from the book too, and
// the client is told.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/target_address.h"
#include "engine/breakpoint_options.h"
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

  // A breakpoint event for the client: "new", "changed" or "removed", and
  // the protocol's Breakpoint.
  struct Event {
    const char* reason;
    Json breakpoint;
  };
  // Takes in how the table changed other than by Apply; the events that
  // tell the client.  Nothing when the table changed only by Apply.
  std::vector<Event> FollowTable();

 private:
  struct Entry {
    int id = 0;
    std::optional<TargetAddress> address;
    const char* reason = "breakpoint";
    BreakpointOptions options;
    Json shown;  // the protocol's Breakpoint as last reported
    std::optional<Json> taken;  // while the table refuses it: as shown once it takes it
  };
  static std::uint32_t Key(TargetAddress a) { return static_cast<std::uint32_t>(a.page) << 16 | a.offset; }
  Entry NewEntry(const char* reason);
  // The options the client asked for; ones that cannot be taken leave the
  // breakpoint unverified, with no address.
  static void TakeOptions(Entry& entry, const Json& wanted);
  void ApplyOptions(const std::map<std::uint32_t, TargetAddress>& addresses);
  Json Shown(const std::vector<Entry>& entries) const;
  std::vector<Entry*> AllEntries();
  // A breakpoint of the client's at the address of one of the table's
  // others takes that one over.
  void Claim(Entry& entry);
  // The protocol's Breakpoint for one of the table's others.
  Json TableShown(int id, TargetAddress address) const;
  // The client's breakpoints at the key leave the book, with an event each.
  void DropEntriesAt(std::uint32_t key, std::vector<Event>& events);
  // The table now holds the refused breakpoint: shown as it is planted.
  bool Retaken(Entry& entry);
  // Where the console set a breakpoint at the key of ones of the client's
  // the table had refused, those are planted now: false when there are none.
  bool TakeOverAt(std::uint32_t key, std::vector<Event>& events);

  Session& session_;
  std::string folder_;
  int nextId_ = 1;
  std::map<std::string, std::vector<Entry>> lines_;  // by file index name
  std::vector<Entry> functions_;
  std::vector<Entry> instructions_;
  std::set<std::uint32_t> inserted_;  // table entries the book made
  std::map<std::uint32_t, std::string> refused_;  // address -> why the table refused it
  std::map<std::uint32_t, Entry> others_;  // the table's breakpoints the book did not make
  std::set<std::uint32_t> claimed_;  // ours, with the options they came with till the client gives some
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
