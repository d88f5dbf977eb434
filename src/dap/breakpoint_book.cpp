/*
 * Keeps the client's breakpoint lists, by file, function and instruction, in step with the
 * engine's table. A Set call rebuilds one list and its reply without touching the table; Apply
 * then carries the difference over and reports refusals. FollowTable goes the other way and turns
 * changes made in the table into events. inserted_ holds the addresses kept for the client,
 * claimed_ those taken over from the table whose options the client has not replaced, and others_
 * the table's breakpoints that no client entry covers. Several entries may share one address and
 * so one table breakpoint.
 */
#include "dap/breakpoint_book.h"

#include <cstdio>
#include <utility>

#include "commands/session.h"
#include "dap/breakpoint_request_options.h"
#include "dap/source_lines.h"
#include "dap/source_paths.h"
#include "engine/breakpoints.h"
#include "engine/nexpr.h"
#include "engine/source_files.h"
#include "engine/symbol_table.h"

namespace quarx::dap {

namespace {

// The highest line of the file that has code.
std::uint32_t LastLineWithCode(const SourceFiles& sources, int file) {
  // Stays 0 when the file has no code, so every line asked for lies beyond it.
  std::uint32_t last = 0;
  for (int i = 0; i < sources.LineCount(); ++i)
    if (sources.Line(i).file == file && sources.Line(i).line > last) last = sources.Line(i).line;
  return last;
}

}  // namespace

// Gives only the 16-bit offset, padded to four digits: 0x2A becomes "0x002A".
std::string MemoryReference(TargetAddress address) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", address.offset);
  return text;
}

AddressResult ParseMemoryReference(Session& session, const std::string& reference, long long offset) {
  AddressResult result;
  const char* cursor = reference.c_str();
  const Status status = EvalAddress(session, cursor, result.address);
  if (status != err::kOk || reference.empty()) {
    result.error = "bad memory reference '" + reference + "': " + ErrorMessage(status);
    return result;
  }
  // Added in long long so that a sum outside 16 bits is seen and refused rather than wrapped: FFF0
  // plus 0x20 is 0x10010, above FFFF.
  const long long at = result.address.offset + offset;
  if (at < 0 || at > 0xFFFF) {
    result.error = "the address " + reference + " + " + std::to_string(offset) + " is outside 0 to FFFF";
    return result;
  }
  result.address.offset = static_cast<std::uint16_t>(at);
  // Only after the offset is added, since the final address is the one to normalize.
  NormalizeAddress(session, result.address);
  return result;
}

BreakpointBook::Entry BreakpointBook::NewEntry(const char* reason) {
  Entry entry;
  entry.id = nextId_++;
  entry.reason = reason;
  return entry;
}

// Stores the options, or, when they cannot be read, takes the entry's address away. Without an
// address Apply, HitAt and Claim pass the entry over, so a breakpoint with bad options is never
// set as a plain one.
void BreakpointBook::TakeOptions(Entry& entry, const Json& wanted) {
  Outcome<BreakpointOptions> options = RequestedOptions(wanted);
  if (options) {
    entry.options = *options;
    return;
  }
  // The message about the place stays; the one about the options would hide it.
  if (!entry.address) return;  // unverified already, for its place
  entry.address.reset();
  entry.shown["verified"] = false;
  entry.shown["message"] = options.error();
}

Json BreakpointBook::Shown(const std::vector<Entry>& entries) const {
  Json list = Json::array();
  for (const Entry& e : entries) list.push_back(e.shown);
  return list;
}

// Replaces the whole list of this path. Each requested breakpoint gets an entry, even one with no
// place, so the reply has as many items as the request and in the same order.
Json BreakpointBook::SetLines(const std::string& path, const Json& requested) {
  SourceFiles& sources = session_.sources();
  std::vector<std::string> names;
  for (int i = 0; i < sources.FileCount(); ++i) names.emplace_back(sources.FileName(i));
  const int file = MatchSourceFile(names, folder_, path);
  const std::uint32_t last = file >= 0 ? LastLineWithCode(sources, file) : 0;
  std::vector<Entry>& entries = lines_[path];
  entries.clear();
  for (const Json& wanted : requested) {
    Entry entry = NewEntry("breakpoint");
    const auto line = wanted.value("line", 0LL);
    entry.shown = {{"id", entry.id}, {"verified", false}, {"line", line}, {"source", {{"path", path}}}};
    if (file < 0) {
      entry.shown["message"] = "No code of this file is in the line table (its FILE and LINE commands)";
    } else if (line < 1 || static_cast<std::uint32_t>(line) > last) {
      entry.shown["message"] = "Line " + std::to_string(line) + " has no code, nor any line after it";
    } else {
      TargetAddress address;
      std::uint32_t at = static_cast<std::uint32_t>(line);
      while (at <= last && sources.FindLineAddress(file, at, address) != 0) ++at;
      if (at <= last) {
        entry.address = address;
        entry.shown["line"] = at;
        entry.shown["instructionReference"] = MemoryReference(address);
        if (at == static_cast<std::uint32_t>(line))
          entry.shown["verified"] = true;
        else
          entry.shown["message"] = "Line " + std::to_string(line) + " has no code: the breakpoint is at line " +
                                   std::to_string(at);
      } else {
        entry.shown["message"] = "Line " + std::to_string(line) + " has no code, nor any line after it";
      }
    }
    TakeOptions(entry, wanted);
    // Must follow TakeOptions: an entry whose options were refused has lost its address and so
    // leaves the table's breakpoint in others_.
    Claim(entry);
    entries.push_back(std::move(entry));
  }
  return Shown(entries);
}

Json BreakpointBook::SetFunctions(const Json& requested) {
  Symbols& symbols = session_.symbols();
  functions_.clear();
  for (const Json& wanted : requested) {
    Entry entry = NewEntry("function breakpoint");
    const std::string name = wanted.value("name", "");
    entry.shown = {{"id", entry.id}, {"verified", false}};
    const SymbolLookup found = symbols.FindSymbolByName(name);
    if (name.empty() || !found.found) {
      entry.shown["message"] = "No such symbol: " + name;
    } else {
      TargetAddress address = symbols.Record(found.index).address;
      // Symbols and table must agree on the form of an address, because entries are matched by its
      // key.
      NormalizeAddress(session_, address);
      entry.address = address;
      entry.shown["verified"] = true;
      entry.shown["instructionReference"] = MemoryReference(address);
    }
    TakeOptions(entry, wanted);
    Claim(entry);
    functions_.push_back(std::move(entry));
  }
  return Shown(functions_);
}

Json BreakpointBook::SetInstructions(const Json& requested) {
  instructions_.clear();
  for (const Json& wanted : requested) {
    Entry entry = NewEntry("instruction breakpoint");
    entry.shown = {{"id", entry.id}, {"verified", false}};
    const AddressResult at = ParseMemoryReference(session_, wanted.value("instructionReference", ""),
                                                  wanted.value("offset", 0LL));
    if (!at.error.empty()) {
      entry.shown["message"] = at.error;
    } else {
      entry.address = at.address;
      entry.shown["verified"] = true;
      entry.shown["instructionReference"] = MemoryReference(at.address);
    }
    TakeOptions(entry, wanted);
    Claim(entry);
    instructions_.push_back(std::move(entry));
  }
  return Shown(instructions_);
}

// The order matters to ApplyOptions, which takes the first options it finds: lines, then
// functions, then instructions. The pointers hold only until one of the lists changes.
std::vector<BreakpointBook::Entry*> BreakpointBook::AllEntries() {
  std::vector<Entry*> all;
  for (auto& [path, entries] : lines_)
    for (Entry& e : entries) all.push_back(&e);
  for (Entry& e : functions_) all.push_back(&e);
  for (Entry& e : instructions_) all.push_back(&e);
  return all;
}

// Brings the table to what the three lists want: removes what no entry wants any more, inserts
// what is new, then sets the options. Returns the entries whose shown state changed or is refused,
// for the client to be told.
std::vector<Json> BreakpointBook::Apply() {
  Breakpoints& table = session_.breakpoints();
  std::set<std::uint32_t> wanted;
  // Keyed by address, so entries at the same place lead to one insertion.
  std::map<std::uint32_t, TargetAddress> addresses;
  for (Entry* e : AllEntries())
    if (e->address) {
      wanted.insert(Key(*e->address));
      addresses[Key(*e->address)] = *e->address;
    }
  for (auto it = inserted_.begin(); it != inserted_.end();) {
    if (wanted.count(*it)) {
      ++it;
      continue;
    }
    // Undoes the key: the offset is the low 16 bits and the rest lies above it, so 0x021234 gives
    // 0x02 and 0x1234.
    const TargetAddress address{static_cast<std::uint8_t>(*it >> 16), static_cast<std::uint16_t>(*it)};
    if (const Result<int> index = table.FindBreakpoint(address)) table.RemoveIndex(*index);
    claimed_.erase(*it);
    it = inserted_.erase(it);
  }
  // Refusals are forgotten on each call, so a breakpoint the table had no room for, say, is tried
  // again.
  refused_.clear();
  for (const auto& [key, address] : addresses) {
    if (inserted_.count(key) || table.FindBreakpoint(address)) continue;  // ours, or the user's own
    const Status status = table.Insert(address);
    if (status == err::kOk)
      inserted_.insert(key);
    else
      refused_[key] = ErrorMessage(status);
  }
  // After the insertions, because options belong to a breakpoint already in the table.
  ApplyOptions(addresses);
  std::vector<Json> changed;
  for (Entry* e : AllEntries()) {
    if (!e->address) continue;
    const auto why = refused_.find(Key(*e->address));
    if (why == refused_.end()) {
      if (Retaken(*e)) changed.push_back(e->shown);
      continue;
    }
    // Keeps the state from before the first refusal; a later refusal must not overwrite it with
    // the refused one.
    if (!e->taken) e->taken = e->shown;
    e->shown["verified"] = false;
    e->shown["message"] = why->second;
    changed.push_back(e->shown);
  }
  return changed;
}

// Puts back the state saved at a refusal once the address is among the inserted ones. The exchange
// empties taken, so the change is reported once.
bool BreakpointBook::Retaken(Entry& entry) {
  if (!entry.taken || !entry.address || !inserted_.count(Key(*entry.address))) return false;
  entry.shown = *std::exchange(entry.taken, std::nullopt);
  return true;
}

// Options that stay as they were keep their count of hits: the client
// sends a file's whole list again when any one of them changes.
void BreakpointBook::ApplyOptions(const std::map<std::uint32_t, TargetAddress>& addresses) {
  Breakpoints& table = session_.breakpoints();
  const std::vector<Entry*> all = AllEntries();
  for (const auto& [key, address] : addresses) {
    // A breakpoint in the table that is not kept for the client keeps its options untouched.
    if (!inserted_.count(key)) continue;
    const Result<int> index = table.FindBreakpoint(address);
    if (!index) continue;
    std::optional<BreakpointOptions> options;
    // Entries without options do not count, so a plain line breakpoint does not hide the condition
    // of a function breakpoint at the same address.
    for (const Entry* e : all)
      if (e->address && Key(*e->address) == key && e->options.Any()) {
        options = e->options;
        break;
      }
    // A claimed breakpoint keeps the console's options until the client
    // gives its own.
    if (options) claimed_.erase(key);
    else if (claimed_.count(key)) continue;
    else options.emplace();
    Breakpoints::Extras& extras = table.ExtrasOf(table.BreakpointTable[*index].number);
    // New options start with a fresh hit counter.
    if (!(extras.options == *options)) extras = {*options, HitCounter{}};
  }
}

// Gathers the ids of all entries at the address, since several may share it; the reason comes from
// the first one found. Nothing when the address belongs to no entry or was refused.
std::optional<BreakpointBook::Hit> BreakpointBook::HitAt(TargetAddress address) const {
  std::optional<Hit> hit;
  auto look = [&](const std::vector<Entry>& entries) {
    for (const Entry& e : entries)
      if (e.address && Key(*e.address) == Key(address) && !refused_.count(Key(address))) {
        if (!hit) hit = Hit{e.reason, {}};
        hit->ids.push_back(e.id);
      }
  };
  for (const auto& [path, entries] : lines_) look(entries);
  look(functions_);
  look(instructions_);
  if (const auto other = others_.find(Key(address)); other != others_.end()) {
    if (!hit) hit = Hit{other->second.reason, {}};
    hit->ids.push_back(other->second.id);
  }
  return hit;
}

// The client now asks for a breakpoint the table already had. The entry takes over the id the
// client knows it by, and the address moves from others_ to inserted_, so Apply does not insert it
// again and removes it once no entry wants it.
void BreakpointBook::Claim(Entry& entry) {
  if (!entry.address) return;
  const std::uint32_t key = Key(*entry.address);
  const auto other = others_.find(key);
  if (other == others_.end()) return;
  entry.id = other->second.id;
  entry.shown["id"] = entry.id;
  others_.erase(other);
  inserted_.insert(key);
  claimed_.insert(key);
}

// The line only where the address starts it and a breakpoint the client
// sets at that line comes to the same address: an editor shows it there
// and sends it back as its own.
Json BreakpointBook::TableShown(int id, TargetAddress address) const {
  Json shown = {{"id", id}, {"verified", true}, {"instructionReference", MemoryReference(address)}};
  const std::optional<SourceLine> line = LineOf(session_, folder_, address);
  TargetAddress start;
  if (line && line->starts &&
      session_.sources().FindLineAddress(line->file, static_cast<std::uint32_t>(line->line), start) == 0 &&
      Key(start) == Key(address)) {
    shown["source"] = SourceOf(*line);
    shown["line"] = line->line;
  }
  return shown;
}

// Handles a table breakpoint not kept for the client at an address where client entries wait,
// either because the table refused them or because Apply found a breakpoint already there. From
// now on it is theirs, though marked as claimed so that its own options survive.
bool BreakpointBook::TakeOverAt(std::uint32_t key, std::vector<Event>& events) {
  std::vector<Entry*> at;
  for (Entry* e : AllEntries())
    if (e->address && Key(*e->address) == key) at.push_back(e);
  if (at.empty()) return false;
  // HitAt passes over refused addresses, so the mark must go before the entries can count as hit.
  refused_.erase(key);
  inserted_.insert(key);
  claimed_.insert(key);
  for (Entry* e : at)
    if (Retaken(*e)) events.push_back({"changed", e->shown});
  return true;
}

void BreakpointBook::DropEntriesAt(std::uint32_t key, std::vector<Event>& events) {
  auto drop = [&](std::vector<Entry>& entries) {
    std::erase_if(entries, [&](const Entry& e) {
      if (!e.address || Key(*e.address) != key) return false;
      // Copied because the entry is about to be erased and the event must outlive it.
      Json shown = e.shown;
      shown["verified"] = false;
      events.push_back({"removed", std::move(shown)});
      return true;
    });
  };
  for (auto& [path, entries] : lines_) drop(entries);
  drop(functions_);
  drop(instructions_);
}

// Compares the table with the book and returns the differences as events. Breakpoints gone from
// the table are dropped first, ours and then the others; what remains unknown is taken over or
// announced as new. A second call with nothing changed returns no events.
std::vector<BreakpointBook::Event> BreakpointBook::FollowTable() {
  const Breakpoints& table = session_.breakpoints();
  std::map<std::uint32_t, TargetAddress> held;
  for (int i = 0; i < table.BreakpointCount; ++i)
    held[Key(table.BreakpointTable[i].address)] = table.BreakpointTable[i].address;
  std::vector<Event> events;
  for (auto it = inserted_.begin(); it != inserted_.end();) {
    if (held.count(*it)) {
      ++it;
      continue;
    }
    DropEntriesAt(*it, events);
    claimed_.erase(*it);
    it = inserted_.erase(it);
  }
  for (auto it = others_.begin(); it != others_.end();) {
    if (held.count(it->first)) {
      ++it;
      continue;
    }
    it->second.shown["verified"] = false;
    events.push_back({"removed", it->second.shown});
    it = others_.erase(it);
  }
  for (const auto& [key, address] : held) {
    // TakeOverAt comes last in the test because it changes the sets and may add events; it must
    // run only for an address found in neither.
    if (inserted_.count(key) || others_.count(key) || TakeOverAt(key, events)) continue;
    Entry entry = NewEntry("breakpoint");
    entry.address = address;
    entry.shown = TableShown(entry.id, address);
    // Copied into the event before the entry itself is moved into others_, where its id waits for
    // Claim.
    events.push_back({"new", entry.shown});
    others_.emplace(key, std::move(entry));
  }
  return events;
}

}  // namespace quarx::dap
