/*
 * Keeps the played files in an array with the current one in slot 0, shifting the rest on a push
 * and back at end of file. It owns every file handed to it and closes it.
 */
#include "core/command_files.h"

#include <cstring>

namespace quarx {

CommandFiles::~CommandFiles() {
  CloseAll();
  StopRecording();
}

void CommandFiles::Push(std::FILE* file) {
  if (stack_[kSlots - 1] != nullptr) std::fclose(stack_[kSlots - 1]);
  for (int i = kSlots - 1; i > 0; --i) stack_[i] = stack_[i - 1];
  stack_[0] = file;
}

bool CommandFiles::ReadLine(char* buffer, int size) {
  // With an 80-byte buffer, fgets gets at most 79 characters, so a 100-character line arrives as
  // 79 and then 21. Slot 0 must hold a file here.
  int piece = size - 1 < kPieceLength ? size - 1 : kPieceLength;
  if (std::fgets(buffer, piece + 1, stack_[0]) != nullptr) {
    std::size_t n = std::strlen(buffer);
    if (n > 0 && buffer[n - 1] == '\n') buffer[--n] = '\0';
    if (n > 0 && buffer[n - 1] == '\r') buffer[--n] = '\0';
    return true;
  }
  buffer[0] = '\0';
  std::fclose(stack_[0]);
  for (int i = 0; i < kSlots - 1; ++i) stack_[i] = stack_[i + 1];
  stack_[kSlots - 1] = nullptr;
  return false;
}

void CommandFiles::CloseAll() {
  for (std::FILE*& f : stack_) {
    if (f != nullptr) std::fclose(f);
    f = nullptr;
  }
}

void CommandFiles::StartRecording(std::FILE* file) {
  StopRecording();
  record_ = file;
}

void CommandFiles::StopRecording() {
  if (record_ != nullptr) std::fclose(record_);
  record_ = nullptr;
}

void CommandFiles::RecordLine(const char* line) {
  if (record_ == nullptr) return;
  std::fputs(line, record_);
  std::fputc('\n', record_);
  // Flushed after each line so that the recording is not held back in the stream's buffer.
  std::fflush(record_);
}

}  // namespace quarx
