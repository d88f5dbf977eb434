// Command files being played (a stack of three) and the recording file.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "core/status.h"

namespace quarx {

class Debugger;

class CommandFiles {
 public:
  static constexpr int kSlots = 3;
  static constexpr int kPieceLength = 79;  // longer lines are read in pieces

  CommandFiles() = default;
  ~CommandFiles();
  CommandFiles(const CommandFiles&) = delete;
  CommandFiles& operator=(const CommandFiles&) = delete;

  bool Playing() const { return stack_[0] != nullptr; }

  // Makes file the one being read, keeping the interrupted ones; the
  // outermost of three is closed and will not resume.
  void Push(std::FILE* file);

  // Reads the next line of slot 0 into buffer (line end removed).  At end
  // of file closes it, resumes the interrupted file and returns false.
  bool ReadLine(char* buffer, int size);

  void CloseAll();

  bool Recording() const { return record_ != nullptr; }
  void StartRecording(std::FILE* file);
  void StopRecording();
  // Appends a line and a line end to the recording, when recording.
  void RecordLine(const char* line);
  std::FILE* RecordFile() { return record_; }

 private:
  std::array<std::FILE*, kSlots> stack_{};
  std::FILE* record_ = nullptr;
};

}  // namespace quarx
