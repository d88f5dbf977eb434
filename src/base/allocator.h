// The checking allocator behind the debugger's growing tables (the symbol
// table and its name pool, the source tables, the dialogs' file lists).
// A window's save-under buffer is owned by its window record instead, so
// closing the window or dropping the record always releases it.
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
#include <unordered_map>
#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace quarx {

// The call site of an allocation: std::source_location, or for a compiler
// whose library lacks it (clang 14 with libstdc++ 12, used for fuzzing) the
// same two facts from the builtins it is made of.
#if defined(__cpp_lib_source_location)
using CallSite = std::source_location;
#else
class CallSite {
 public:
  static constexpr CallSite current(unsigned line = __builtin_LINE(),
                                    const char* file = __builtin_FILE()) {
    return CallSite(line, file);
  }
  constexpr unsigned line() const { return line_; }
  constexpr const char* file_name() const { return file_; }

 private:
  constexpr CallSite(unsigned line, const char* file) : line_(line), file_(file) {}
  unsigned line_;
  const char* file_;
};
#endif

class Allocator {
 public:
  Allocator() = default;
  ~Allocator();  // hands every block still held back to the heap, silently
  Allocator(const Allocator&) = delete;
  Allocator& operator=(const Allocator&) = delete;

  // The caller's area of size bytes (not initialised), or nullptr when the
  // size is 0 or the heap is exhausted; both are reported and counted.
  void* TrackedAlloc(std::uint32_t size,
                     CallSite where = CallSite::current());

  // Releases a block from TrackedAlloc.  A null pointer, a block whose
  // guards were overwritten, or one not (or no longer) held is reported and
  // left alone.
  void TrackedFree(void* area, CallSite where = CallSite::current());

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
