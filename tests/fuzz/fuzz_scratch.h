// A scratch directory that is the current directory while a harness runs
// (so any file the code under test names lands there) and is removed at
// exit.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace quarx::fuzz {

// Made in $TMPDIR (or /tmp) on first use.  Its name is kept in a plain
// buffer: a static path object would be destroyed before the exit handler
// that removes the directory runs (handlers and static destructors run in
// the reverse order of their registration, and the object's comes after),
// and that handler would then find no name to remove.
inline const std::filesystem::path& ScratchDirectory() {
  static char name[4096];
  static const std::filesystem::path dir = [] {
    const std::string pattern = (std::filesystem::temp_directory_path() / "quarx-fuzz-XXXXXX").string();
    pattern.copy(name, sizeof name - 1);
    if (::mkdtemp(name) == nullptr) {
      std::perror(name);
      std::abort();
    }
    const std::filesystem::path made = name;
    std::filesystem::current_path(made);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::current_path("/", ignored);
      std::filesystem::remove_all(name, ignored);
    });
    return made;
  }();
  return dir;
}

// Empties the scratch directory, so inputs that create files cannot fill it.
inline void ClearScratch() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(ScratchDirectory(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

// Writes bytes into a file of the scratch directory; returns its name.
inline std::string WriteScratchFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::string path = (ScratchDirectory() / name).string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                              static_cast<std::streamsize>(size));
  return path;
}

}  // namespace quarx::fuzz
