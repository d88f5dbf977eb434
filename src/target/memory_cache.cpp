/*
 * Keeps a 64K image per page byte, with a known flag beside each byte. Put fills bytes and sets
 * flags, Get answers only from flagged bytes, and Drop clears flags but leaves the old bytes in
 * place, so the flags alone decide what is valid. DropFor reads a request frame and forgets the
 * narrowest range it can work out.
 */
#include "target/memory_cache.h"

#include "target/requests.h"

namespace quarx {

bool MemoryCache::Get(std::uint8_t page, std::uint16_t offset, std::uint8_t* dest,
                      unsigned count) const {
  const auto found = pages_.find(page);
  if (found == pages_.end()) return false;
  const Page& p = found->second;
  for (unsigned i = 0; i < count; ++i)
    if (!p.known[(offset + i) & 0xFFFF]) return false;
  for (unsigned i = 0; i < count; ++i) dest[i] = p.bytes[(offset + i) & 0xFFFF];
  return true;
}

void MemoryCache::Put(std::uint8_t page, std::uint16_t offset, const std::uint8_t* src,
                      unsigned count) {
  Page& p = pages_[page];
  for (unsigned i = 0; i < count; ++i) {
    p.bytes[(offset + i) & 0xFFFF] = src[i];
    p.known[(offset + i) & 0xFFFF] = true;
  }
}

void MemoryCache::Drop(std::uint8_t page, std::uint16_t offset, unsigned count) {
  const auto found = pages_.find(page);
  if (found == pages_.end()) return;
  for (unsigned i = 0; i < count; ++i) found->second.known[(offset + i) & 0xFFFF] = false;
}

void MemoryCache::DropFor(const Frame& frame) {
  const std::uint8_t* data = frame.data;
  switch (frame.code) {
    case req::kGetStatus:
    case req::kReadMem:
    case req::kReadRegs:
    case req::kPortIn:
      return;
    case req::kWriteMem:
      // Page and offset take three bytes, so a frame of length 5 drops two; a shorter one falls
      // through to DropAll.
      if (frame.length >= 3) {
        Drop(data[0], static_cast<std::uint16_t>(data[1] | data[2] << 8), frame.length - 3u);
        return;
      }
      break;
    case req::kSetBytes:
      // Page, offset and byte for every byte planted or taken out.
      if (frame.length % 4 != 0) break;
      for (int i = 0; i + 4 <= frame.length; i += 4)
        Drop(data[i], static_cast<std::uint16_t>(data[i + 1] | data[i + 2] << 8), 1);
      return;
    default:
      break;
  }
  // Dropping too much costs only another read, while dropping too little would serve stale bytes.
  DropAll();
}

}  // namespace quarx
