// Command files being played (a stack of three) and the recording file.
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "base/file_lines.h"
#include "base/replacing_file.h"
#include "base/status.h"

namespace quarx {

class Session;

class CommandFiles {
 public:
  static constexpr int kSlots = 3;

  CommandFiles() = default;
  ~CommandFiles();
  CommandFiles(const CommandFiles&) = delete;
  CommandFiles& operator=(const CommandFiles&) = delete;

  bool Playing() const { return stack_[0] != nullptr; }

  // Makes file (named name in messages) the one being read, keeping the
  // interrupted ones; the outermost of three is closed and will not resume.
  void Push(std::FILE* file, std::string name);

  // Reads the next line of slot 0 into buffer (line end removed), whole up
  // to Session::kCommandFileLineLength characters (and size - 1).  At end
  // of file closes it, resumes the interrupted file and returns false.
  bool ReadLine(char* buffer, int size);

  // Why the line ReadLine just gave may not run: longer than the buffer,
  // or longer than a typed line for a command that takes no long line.
  // Empty when it may.
  std::string LongLineProblem(const char* line) const;
  // Where the line ReadLine last gave stood: the file's name and its line.
  const std::string& LastFileName() const { return lastFileName_; }
  int LastLineNumber() const { return lastLineNumber_; }

  void CloseAll();

  bool Recording() const { return record_.IsOpen(); }
  // Takes over the recording file; it replaces the file of that name once
  // its first line is written.
  void StartRecording(ReplacingFile file);
  void StopRecording();
  // Appends a line and a line end to the recording, when recording.
  void RecordLine(const char* line);
  std::FILE* RecordFile() { return record_.file(); }
  // Puts what was written to the recording so far in place of the old file.
  void SettleRecording() { record_.Settle(); }

 private:
  struct Slot {
    Slot(std::FILE* file, std::string name, std::size_t limit)
        : lines(file, limit), name(std::move(name)) {}
    ~Slot() { std::fclose(lines.file()); }
    FileLines lines;
    std::string name;
  };

  std::array<std::unique_ptr<Slot>, kSlots> stack_{};
  // Of the line ReadLine last gave, which may have come from a file since
  // closed: where it was, and whether it ran past the buffer.
  std::string lastFileName_;
  int lastLineNumber_ = 0;
  bool lastOverlong_ = false;
  ReplacingFile record_;
};

}  // namespace quarx
