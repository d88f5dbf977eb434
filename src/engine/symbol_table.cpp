/*
 * Keeps a sorted record array, a name index and an index of base symbols in step with each other.
 * AddSymbol removes any record of the same name, finds the new place, shifts the array and then
 * updates both indexes; RemoveAt undoes the same three. A lookup by name goes from the name index
 * to an address and from there to the record's present position, while a lookup by value bisects
 * the array directly. Symbolic text and automatic labels are built on the lookup by value.
 */
#include "engine/symbol_table.h"

#include <cstring>
#include <limits>

#include "base/allocator.h"
#include "engine/engine.h"
#include "engine/nexpr.h"

namespace quarx {
namespace {

// The sort key of the table: offset first, then page.
bool Before(TargetAddress a, TargetAddress b) {
  return a.offset != b.offset ? a.offset < b.offset : a.page < b.page;
}

}  // namespace

Symbols::Symbols(Engine& d) : d_(d), names_(d.alloc()), byName_(d.alloc()) {}

int Symbols::LowerBound(TargetAddress address) const {
  return LowerBoundIn(address, 0, Count());
}

// LowerBound for an insertion: a converter's names come in address order,
// so the place is at or near the end, and the search starts there with
// steps that double.
int Symbols::InsertionPoint(TargetAddress address) const {
  // An address above the last record skips the loop and leaves an empty range, so the result is
  // Count(). Otherwise, with 10 records, the probes go to 9, 8, 6 and 2 until one lies below the
  // address.
  int high = Count(), low = high - 1;
  for (int step = 1; low >= 0 && !Before(records_[low].address, address); step *= 2) {
    high = low;
    low -= step;
  }
  // The probe at low is known to lie below the address, so the range starts just after it; a
  // negative low means that the probes ran off the front.
  return LowerBoundIn(address, low < 0 ? 0 : low + 1, high);
}

// Records before low sort below the address and those from high on do not. Among equal addresses
// this yields the first, so a new record goes ahead of the older ones.
int Symbols::LowerBoundIn(TargetAddress address, int low, int high) const {
  while (low < high) {
    int middle = low + (high - low) / 2;
    if (Before(records_[middle].address, address))
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

// Where the record holding this pool text sits now; records move as others
// are inserted and removed, so the name index keeps the address instead.
int Symbols::IndexOf(const char* name, TargetAddress address) const {
  // The pool pointer itself is compared, not the text, so stored must come from the record or from
  // the name index.
  for (int i = LowerBound(address); i < Count() && records_[i].address == address; ++i)
    if (records_[i].name == name) return i;
  return -1;
}

SymbolLookup Symbols::FindSymbolByName(std::string_view name) const {
  int best = -1;
  byName_.ForEach(name, [&](const char* stored, TargetAddress address) {
    // The callback filters by exact spelling here, since in case-sensitive mode names differing
    // only in case are separate symbols.
    if (CaseSensitive != 0 && std::string_view(stored) != name) return;
    int index = IndexOf(stored, address);
    // Several spellings may match when case is ignored; the lowest index is the one a scan of the
    // table would meet first.
    if (best < 0 || index < best) best = index;
  });
  return {best >= 0, best};
}

// The last base symbol in table order before the stop index that has the
// page of the address: the nearest one below it on that page.
int Symbols::CoveringCandidate(TargetAddress address, int stop) const {
  // The entry found is the first at or above the address, so the one before it is strictly below.
  // It may belong to a lower page, which the page check rejects.
  auto it = bases_.lower_bound({address.page, address.offset});
  if (it == bases_.begin()) return -1;
  --it;
  if (it->first.first != address.page) return -1;
  TargetAddress base{it->first.first, it->first.second};
  int candidate = -1;
  // Symbols of both kinds can share the base address, so the last one of base kind is picked.
  for (int i = LowerBound(base); i < stop && records_[i].address == base; ++i)
    if (records_[i].kind == kBaseSymbol) candidate = i;
  return candidate;
}

SymbolLookup Symbols::FindSymbolByValue(TargetAddress address, LookupMode mode) const {
  NormalizeAddress(d_, address);
  int stop = LowerBound(address);
  // An exact match of either kind wins before any base symbol is considered, in both modes.
  if (stop < Count() && records_[stop].address == address) return {true, stop};
  if (mode == LookupExact) return {false, stop};
  int candidate = CoveringCandidate(address, stop);
  return {candidate >= 0, candidate >= 0 ? candidate : stop};
}

Status Symbols::Grow() {
  // Doubling keeps the copying linear in the number of symbols however
  // large a converter's table grows.
  std::uint64_t capacity = capacity_ == 0 ? kGrowthStep : std::uint64_t{capacity_} * 2;
  std::uint64_t bytes = capacity * sizeof(SymbolRecord);
  // The size is computed in 64 bits and refused here, because the cast below would cut it to 32.
  if (bytes > std::numeric_limits<std::uint32_t>::max()) return err::kOutOfMemory;
  auto* grown = static_cast<SymbolRecord*>(d_.alloc().TrackedAlloc(static_cast<std::uint32_t>(bytes)));
  // The old array is still in place at this point, so a failed allocation loses no records.
  if (grown == nullptr) return err::kOutOfMemory;
  if (records_ != nullptr) {
    std::memcpy(grown, records_, count_ * sizeof(SymbolRecord));
    d_.alloc().TrackedFree(records_);
  }
  records_ = grown;
  capacity_ = static_cast<std::uint32_t>(capacity);
  return err::kOk;
}

void Symbols::Unindex(const SymbolRecord& record) {
  byName_.Erase(std::string_view(record.name, record.nameLength));
  if (record.kind == kBaseSymbol) {
    auto base = bases_.find({record.address.page, record.address.offset});
    // The count tells how many base symbols share the address; the entry goes only with the last
    // of them.
    if (base != bases_.end() && --base->second == 0) bases_.erase(base);
  }
}

void Symbols::RemoveAt(int index) {
  // This must come before the move, which overwrites the record that Unindex reads.
  Unindex(records_[index]);
  std::memmove(records_ + index, records_ + index + 1, (count_ - index - 1) * sizeof(SymbolRecord));
  --count_;
  ++changes_;
}

Status Symbols::AddSymbol(std::string_view name, TargetAddress address, std::uint8_t kind) {
  if (name.empty() || name.size() > kMaxSymbolName) return err::kIllegalSymbol;
  char text[kMaxSymbolName + 1];
  std::memcpy(text, name.data(), name.size());
  if (CaseSensitive == 0)
    for (std::size_t i = 0; i < name.size(); ++i) text[i] = NameIndex::Folded(text[i]);
  name = std::string_view(text, name.size());
  // Room in the name index is reserved before the table is changed, so a failure here leaves the
  // old definition intact.
  if (!byName_.Reserve(count_ + 1)) return err::kOutOfMemory;
  NormalizeAddress(d_, address);  // keeps the sort order whatever the caller passed

  const char* stored;
  if (SymbolLookup old = FindSymbolByName(name); old.found) {
    stored = records_[old.index].name;  // the old spelling stays
    // Removal shifts later records down, so the insertion point is searched only afterwards. It
    // also frees a slot, so a replacement does not need Grow.
    RemoveAt(old.index);
  } else if ((stored = names_.Store(name)) == nullptr) {
    return err::kOutOfMemory;
  }
  int position = InsertionPoint(address);
  if (count_ == capacity_)
    if (Status status = Grow(); status != err::kOk) return status;
  std::memmove(records_ + position + 1, records_ + position,
               (count_ - position) * sizeof(SymbolRecord));
  // The length is taken from the stored text; the name limit of 80 keeps it within a byte.
  auto length = static_cast<std::uint8_t>(std::strlen(stored));
  records_[position] = {length, kind, address, stored};
  ++count_;
  byName_.Insert(std::string_view(stored, length), address);
  if (kind == kBaseSymbol) ++bases_[{address.page, address.offset}];
  ++changes_;
  return err::kOk;
}

Status Symbols::RemoveSymbol(std::string_view name) {
  SymbolLookup found = FindSymbolByName(name);
  if (!found.found) return err::kNoSuchSymbol;
  RemoveAt(found.index);
  return err::kOk;
}

void Symbols::AppendSymbolicAddress(bool pad, TargetAddress address) {
  if (SymbolOutput == nullptr) return;
  int written;
  if (SymbolLookup found = FindSymbolByValue(address, LookupCovering); found.found) {
    const SymbolRecord& record = records_[found.index];
    // For a symbol at 1200, address 1234 gives the distance 34 and the text name+0034.
    auto distance = static_cast<std::uint16_t>(address.offset - record.address.offset);
    if (distance != 0)
      written = std::snprintf(SymbolOutput, kMaxSymbolicText, "%s+%04X", record.name, distance);
    else
      written = std::snprintf(SymbolOutput, kMaxSymbolicText, "%s", record.name);
  } else {
    written = std::snprintf(SymbolOutput, kMaxSymbolicText, "%s%s", pad ? "  " : "",
                            FormatAddress(d_, address));
  }
  SymbolOutput += written;
}

void Symbols::AutoSymbol(TargetAddress address) {
  if (AutoGenerateFlag == 0) return;
  NormalizeAddress(d_, address);
  // AddSymbol would accept a second name for the address, so an existing symbol of either kind
  // stops the label here.
  if (FindSymbolByValue(address, LookupExact).found) return;
  char name[16];
  // Page 2, offset 01A0 becomes P2L01A0, and page 0 gives just L01A0. The page prefix keeps equal
  // offsets on different pages from replacing each other.
  int length = address.page != 0 ? std::snprintf(name, sizeof name, "P%X", address.page) : 0;
  std::snprintf(name + length, sizeof name - length, "L%04X", address.offset);
  AddSymbol(name, address, kOrdinarySymbol);
}

void Symbols::WriteSymbolDefs(std::FILE* recordFile) {
  if (recordFile == nullptr) return;
  for (int i = 0; i < Count(); ++i) {
    const SymbolRecord& record = records_[i];
    std::fprintf(recordFile, "DEF%c %s %s\n", record.kind == kBaseSymbol ? 'B' : ' ', record.name,
                 FormatAddress(d_, record.address));
  }
}

void Symbols::ClearSymbols() {
  if (records_ != nullptr) d_.alloc().TrackedFree(records_);
  // The records and the name index refer to text in this pool, so all of them are emptied
  // together.
  names_.Clear();
  records_ = nullptr;
  count_ = capacity_ = 0;
  byName_.Clear();
  bases_.clear();
  ++changes_;
}

}  // namespace quarx
