// Target memory as last read while the target is stopped, keyed by the
// page byte sent on the wire.  The link owns it: every request that may
// change memory drops what it touches (a write its range, a breakpoint
// exchange its bytes) and anything else that could change it (a run, a
// register or port write, an unknown request) drops everything, so a byte
// served from here is the byte the target would send.  Ports are never
// kept.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "target/frame.h"

namespace quarx {

class MemoryCache {
 public:
  // All count bytes from offset on (wrapping at FFFF) into dest, or false
  // and dest untouched when one of them is not known.
  bool Get(std::uint8_t page, std::uint16_t offset, std::uint8_t* dest, unsigned count) const;
  void Put(std::uint8_t page, std::uint16_t offset, const std::uint8_t* src, unsigned count);
  void Drop(std::uint8_t page, std::uint16_t offset, unsigned count);
  void DropAll() { pages_.clear(); }
  // What the request about to be sent in frame may change.
  void DropFor(const Frame& frame);

 private:
  struct Page {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(0x10000);
    std::vector<bool> known = std::vector<bool>(0x10000);
  };
  std::map<std::uint8_t, Page> pages_;
};

}  // namespace quarx
