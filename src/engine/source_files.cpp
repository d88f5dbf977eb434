/*
 * Keeps a table of source file names and an array of line records sorted by page and offset, and
 * answers lookups in both directions. FindLineByAddress bisects the array and reports the index
 * that InsertLine takes, so calling them in that order keeps the array sorted. FindLineAddress
 * scans instead, because line numbers follow no order there.
 */
#include "engine/source_files.h"

#include <strings.h>

#include <cstring>

#include "base/allocator.h"
#include "engine/engine.h"
#include "engine/nexpr.h"
#include "engine/line_table.h"

namespace quarx {

namespace {

bool SameName(std::string_view a, const char* b) {
  // The lengths are compared first, so a name that is only a prefix of the other does not match.
  return std::strlen(b) == a.size() && ::strncasecmp(a.data(), b, a.size()) == 0;
}

// Records are ordered by page, then offset.
bool Below(const LineRecord& r, std::uint8_t page, std::uint16_t offset) {
  // An equal address counts as below, so the search ends after the last record of that address.
  return r.address.page < page || (r.address.page == page && r.address.offset <= offset);
}

}  // namespace

SourceFiles::SourceFiles(Engine& d) : d_(d), names_(d.alloc()) {}

int SourceFiles::FindSourceFile(std::string_view name) const {
  for (int i = 0; i < fileCount_; ++i)
    if (SameName(name, files_[i].name)) return i;
  return fileCount_;
}

Result<int> SourceFiles::AddSourceFile(std::string_view name) {
  const int found = FindSourceFile(name);
  // A known name is answered before the limit is checked, so it still succeeds when the table is
  // full.
  if (found < fileCount_) return found;
  if (fileCount_ == kMaxFiles) return Status(err::kOutOfMemory);
  const char* stored = names_.Store(name);
  if (stored == nullptr) return Status(err::kOutOfMemory);
  files_[fileCount_] = {stored, 0};
  return fileCount_++;
}

int SourceFiles::FindLineByAddress(TargetAddress address, int* index) const {
  NormalizeAddress(d_, address);
  // The first record above the address, by binary search.
  int low = 0, high = lineCount_;
  while (low < high) {
    const int middle = (low + high) / 2;
    if (Below(lines_[middle], address.page, address.offset))
      low = middle + 1;
    else
      high = middle;
  }
  // With records at 0100 and 0110 on one page, 0118 ends with low at 2, so candidate is 1 and the
  // distance 8. For 00F0 candidate is -1, which makes InsertLine insert at the front.
  const int candidate = low - 1;
  if (index != nullptr) *index = candidate;
  if (candidate < 0 || lines_[candidate].address.page != address.page) return -1;
  return address.offset - lines_[candidate].address.offset;
}

int SourceFiles::FindLineAddress(int file, std::uint32_t line, TargetAddress& address) {
  // Records hold 16-bit line numbers, so a larger one can match none.
  if (lineCount_ == 0 || line > 0xFFFF) return -1;
  if (rotatingStart_ >= lineCount_) rotatingStart_ = 0;
  int i = rotatingStart_;
  for (int n = 0; n < lineCount_; ++n) {
    const LineRecord& r = lines_[i];
    if (r.file == file && r.line == line) {
      rotatingStart_ = i;
      address = r.address;
      return 0;
    }
    // Wrapping to the front lets the scan visit each record once from any starting place.
    if (++i == lineCount_) i = 0;
  }
  return -1;
}

Status SourceFiles::InsertLine(int index, TargetAddress address, int file, std::uint16_t line) {
  if (lines_ == nullptr) {
    lines_ = static_cast<LineRecord*>(d_.alloc().TrackedAlloc(kMaxLines * sizeof(LineRecord)));
    if (lines_ == nullptr) return err::kOutOfMemory;
  }
  if (lineCount_ == kMaxLines) return err::kOutOfMemory;
  const int at = index + 1;
  // The regions overlap, hence memmove. With 5 records and index 2, the last 2 move up and slot 3
  // becomes free.
  std::memmove(lines_ + at + 1, lines_ + at, (lineCount_ - at) * sizeof(LineRecord));
  lines_[at] = {address, static_cast<std::uint8_t>(file), line};
  ++lineCount_;
  ++changes_;
  return err::kOk;
}

void SourceFiles::NoFiles() {
  names_.Clear();
  if (lines_ != nullptr) d_.alloc().TrackedFree(lines_);
  lines_ = nullptr;
  for (FileEntry& f : files_) f = {};
  fileCount_ = 0;
  CurrentSourceFile = 0;
  lineCount_ = 0;
  rotatingStart_ = 0;
  ++changes_;
}

int FindLineByAddress(Engine& d, TargetAddress address, int* index) {
  return d.sources().FindLineByAddress(address, index);
}

}  // namespace quarx
