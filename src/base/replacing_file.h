// A file the debugger writes in place of an existing one (Save, Record,
// Capture, Trace).  It is written under a temporary name in the directory
// of the file it replaces and renamed over it only once it is settled:
// Save settles when every record is written, the streams when their first
// line reaches the disk.  A write that fails before that leaves the old
// file as it was.  Devices, pipes and other files that are not regular are
// written in place, and so is a file whose directory takes no new file.
#pragma once

#include <cstdio>
#include <string>

namespace quarx {

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile() { Discard(); }
  ReplacingFile(ReplacingFile&& other) noexcept { *this = std::move(other); }
  ReplacingFile& operator=(ReplacingFile&& other) noexcept;

  // Opens path for writing (mode "w" or "wb"); false with errno set.
  bool Open(const std::string& path, const char* mode);
  bool IsOpen() const { return file_ != nullptr; }
  std::FILE* file() const { return file_; }

  // Flushes and puts the file in the place of the old one; it stays open
  // for further writes.  False, and the old file kept, after a failed write.
  bool Settle();
  // Settles and closes.  False when a write failed at any time; a file not
  // settled then is removed and the old one stays.
  bool Close();
  // Closes; a file not settled is removed and the old one stays.
  void Discard();

 private:
  std::FILE* file_ = nullptr;
  std::string path_;       // the file replaced
  std::string temporary_;  // empty once settled, or when written in place
};

}  // namespace quarx
