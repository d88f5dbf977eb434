// The checking allocator behind every dynamic table of the debugger (the
// symbol table and its name pool, source tables, save-under buffers).
//
// Each block carries its requested size and a guard word in front of the
// caller's area and two guard bytes behind it; a release checks them and
// reports misuse with the call site.  The counters feed the summary that
// AllocReport prints when the program ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <source_location>
#include <unordered_map>

namespace quarx {

class Allocator {
 public:
  Allocator() = default;
  ~Allocator();  // hands every block still held back to the heap, silently
  Allocator(const Allocator&) = delete;
  Allocator& operator=(const Allocator&) = delete;

  // The caller's area of size bytes (not initialised), or nullptr when the
  // size is 0 or the heap is exhausted; both are reported and counted.
  void* TrackedAlloc(std::uint32_t size,
                     std::source_location where = std::source_location::current());

  // Releases a block from TrackedAlloc.  A null pointer, a block whose
  // guards were overwritten, or one not (or no longer) held is reported and
  // left alone.
  void TrackedFree(void* area, std::source_location where = std::source_location::current());

  // The exit summary; prints only when something was left over or failed.
  void AllocReport();

  std::uint16_t BlocksOutstanding = 0;
  std::uint16_t MemoryErrors = 0;

  // Where reports go; tests point it at a file of their own.
  std::FILE* ReportStream = stderr;

  // The underlying heap; tests replace it to exercise exhaustion.
  void* (*HeapAlloc)(std::size_t) = std::malloc;

 private:
  // Raw blocks not yet released, with the size they were given: a release
  // trusts a block's header only when it still agrees.
  std::unordered_map<void*, std::uint32_t> held_;
};

}  // namespace quarx
