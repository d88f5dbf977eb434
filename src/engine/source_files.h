// The source files the converters name with FILE and the line table their
// LINE commands fill: which line of which file starts the code at a target
// address.  Names live in a pool of 1000-character blocks and the line
// table is one block of fixed size, both from the tracking allocator, so
// NoFiles (and the end of the program) hands everything back.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/name_pool.h"
#include "base/result.h"
#include "base/status.h"
#include "base/target_address.h"

namespace quarx {

class Engine;

struct LineRecord {
  TargetAddress address;  // page 0 unless the offset is mapped
  std::uint8_t file;      // index into the source-file table
  std::uint16_t line;     // 1 = first line of the file
};

class SourceFiles {
 public:
  static constexpr int kMaxFiles = 30;
  // The most records the table was ever allowed; converters are written
  // against this limit.
  static constexpr int kMaxLines = 10833;

  explicit SourceFiles(Engine& d);
  ~SourceFiles() { NoFiles(); }
  SourceFiles(const SourceFiles&) = delete;
  SourceFiles& operator=(const SourceFiles&) = delete;

  // Index of the file of that name (letter case ignored), or FileCount().
  int FindSourceFile(std::string_view name) const;

  // Adds the name unless it is known; the index, or "Out of memory".
  Result<int> AddSourceFile(std::string_view name);

  // Distance of the address from the start of the line whose code covers
  // it (0: the address starts that line), with that record's index; -1
  // when no line on its page starts at or below it, with the index of the
  // record before the place where one would be inserted.
  int FindLineByAddress(TargetAddress address, int* index) const;

  // The address of the line, searched from where the last hit was found,
  // so reading a file line by line costs little.  0, or -1 when the line
  // has no code.
  int FindLineAddress(int file, std::uint32_t line, TargetAddress& address);

  // Inserts the record after index (as FindLineByAddress gave it).
  Status InsertLine(int index, TargetAddress address, int file, std::uint16_t line);

  void NoFiles();

  int FileCount() const { return fileCount_; }
  const char* FileName(int file) const { return files_[file].name; }
  std::uint32_t& SourceLineCount(int file) { return files_[file].lineCount; }
  int LineCount() const { return lineCount_; }
  // Grows with every change of the line table, so a display can tell that
  // the lines it shows may be stale.
  std::uint32_t Changes() const { return changes_; }
  const LineRecord& Line(int index) const { return lines_[index]; }
  bool ValidFile(int file) const { return file >= 0 && file < fileCount_; }

  int CurrentSourceFile = 0;
  TargetAddress FileBase{};

 private:
  struct FileEntry {
    const char* name = nullptr;
    std::uint32_t lineCount = 0;  // 0 until the viewer counted them
  };
  Engine& d_;
  std::array<FileEntry, kMaxFiles> files_{};
  int fileCount_ = 0;
  NamePool names_;
  LineRecord* lines_ = nullptr;
  int lineCount_ = 0;
  int rotatingStart_ = 0;
  std::uint32_t changes_ = 0;
};

}  // namespace quarx
