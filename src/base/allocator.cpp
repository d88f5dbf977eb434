#include "base/allocator.h"

#include <cstring>

namespace quarx {
namespace {

// A block as obtained from the heap:
//   padding | size (4) | guard word 0x5555 (2) | caller's area | 0xAA 0xAA
// The padding keeps the caller's area 16-byte aligned, so records of any
// type can live in it; the header sits directly in front of the area.
constexpr std::size_t kAreaOffset = 16;
constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kTrailerSize = 2;
constexpr std::uint16_t kGuardWord = 0x5555;
constexpr std::uint8_t kGuardByte = 0xAA;

unsigned char* HeaderOf(void* area) { return static_cast<unsigned char*>(area) - kHeaderSize; }
unsigned char* RawOf(void* area) { return static_cast<unsigned char*>(area) - kAreaOffset; }

std::uint32_t StoredSize(const unsigned char* header) {
  std::uint32_t size;
  std::memcpy(&size, header, sizeof size);
  return size;
}

std::uint16_t StoredGuard(const unsigned char* header) {
  std::uint16_t guard;
  std::memcpy(&guard, header + 4, sizeof guard);
  return guard;
}

void WriteHeader(unsigned char* header, std::uint32_t size, std::uint16_t guard) {
  std::memcpy(header, &size, sizeof size);
  std::memcpy(header + 4, &guard, sizeof guard);
}

}  // namespace

Allocator::~Allocator() {
  for (auto& entry : held_) std::free(entry.first);
}

void* Allocator::TrackedAlloc(std::uint32_t size, CallSite where) {
  if (size == 0) {
    ++MemoryErrors;
    std::fprintf(ReportStream, "\nAttempt to malloc 0 bytes at line %u in %s. %u",
                 static_cast<unsigned>(where.line()), where.file_name(), BlocksOutstanding);
    return nullptr;
  }
  auto* raw = static_cast<unsigned char*>(HeapAlloc(kAreaOffset + size + kTrailerSize));
  if (raw == nullptr) {
    ++MemoryErrors;
    std::fprintf(ReportStream, "\nMalloc out of memory %lu bytes at line %u in %s. %u",
                 static_cast<unsigned long>(size), static_cast<unsigned>(where.line()),
                 where.file_name(), BlocksOutstanding);
    return nullptr;
  }
  unsigned char* area = raw + kAreaOffset;
  WriteHeader(HeaderOf(area), size, kGuardWord);
  area[size] = kGuardByte;
  area[size + 1] = kGuardByte;
  held_.emplace(raw, size);
  ++BlocksOutstanding;
  return area;
}

void Allocator::TrackedFree(void* area, CallSite where) {
  if (area == nullptr) {
    std::fprintf(ReportStream, "\nAttempt to Free null pointer at line %u in %s",
                 static_cast<unsigned>(where.line()), where.file_name());
    return;
  }
  unsigned char* header = HeaderOf(area);
  // A pointer that is not a block we hold (released before, or never ours)
  // is reported like a block whose header was wiped, without touching it.
  auto found = held_.find(RawOf(area));
  bool held = found != held_.end();
  std::uint32_t size = held ? StoredSize(header) : 0;
  const auto* bytes = static_cast<const unsigned char*>(area);
  if (!held || size == 0 || size != found->second || StoredGuard(header) != kGuardWord ||
      bytes[size] != kGuardByte || bytes[size + 1] != kGuardByte) {
    std::fprintf(ReportStream, "\nCorrupted block %p, %lu bytes at line %u in %s",
                 static_cast<void*>(header), static_cast<unsigned long>(size),
                 static_cast<unsigned>(where.line()), where.file_name());
    return;
  }
  --BlocksOutstanding;
  WriteHeader(header, 0, 0);
  held_.erase(found);
  std::free(RawOf(area));
}

void Allocator::AllocReport() {
  if (BlocksOutstanding == 0 && MemoryErrors == 0) return;
  std::fprintf(ReportStream, "\n\nBlocks outstanding at exit: %u\nNumber of memory errors: %u",
               BlocksOutstanding, MemoryErrors);
}

}  // namespace quarx
