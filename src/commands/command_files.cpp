/*
 * Keeps the files being played in a small stack whose slot 0 is the one read, and writes the
 * recording beside it. ReadLine also notes where its line stood and whether it was cut, and
 * LongLineProblem relies on those notes, so it must be called before the next read.
 */
#include "commands/command_files.h"

#include <algorithm>
#include <cstring>

#include "commands/session.h"
#include "commands/dispatcher.h"

namespace quarx {

CommandFiles::~CommandFiles() {
  CloseAll();
  StopRecording();
}

void CommandFiles::Push(std::FILE* file, std::string name) {
  // Shifting runs from the last slot down so that no file is overwritten before it has moved. With
  // A, B, C stacked, pushing D gives D, A, B, and replacing C closes it.
  for (int i = kSlots - 1; i > 0; --i) stack_[i] = std::move(stack_[i - 1]);
  stack_[0] = std::make_unique<Slot>(file, std::move(name), Session::kCommandFileLineLength);
}

bool CommandFiles::ReadLine(char* buffer, int size) {
  // Slot 0 must be filled, so callers check Playing() or push a file first.
  Slot& slot = *stack_[0];
  std::string line;
  if (slot.lines.Next(line)) {
    const std::size_t room = static_cast<std::size_t>(size - 1);
    lastOverlong_ = slot.lines.Overlong() || line.size() > room;
    line.resize(std::min(line.size(), room));
    std::memcpy(buffer, line.c_str(), line.size() + 1);
    lastLineNumber_ = slot.lines.LineNumber();
    lastFileName_ = slot.name;
    return true;
  }
  buffer[0] = '\0';
  // Moving slot 1 into slot 0 destroys the finished slot, which closes its file. The false result
  // ends one file only; Playing() tells whether another resumes.
  for (int i = 0; i < kSlots - 1; ++i) stack_[i] = std::move(stack_[i + 1]);
  stack_[kSlots - 1].reset();
  return false;
}

std::string CommandFiles::LongLineProblem(const char* line) const {
  const std::string where = "Line " + std::to_string(lastLineNumber_);
  // This goes first because a cut line's own length no longer shows how long it was.
  if (lastOverlong_)
    return where + " too long (more than " + std::to_string(Session::kCommandFileLineLength) +
           " characters): " + lastFileName_;
  // "@" and a file name is a Play, which takes a long line.
  const std::size_t length = std::strlen(line);
  if (length <= static_cast<std::size_t>(Session::kCommandLength) || line[0] == '@') return "";
  const CommandEntry* command = FindCommand(line);
  if (command == nullptr || command->takesLongLine) return "";
  return where + " too long for " + command->keyword + " (" + std::to_string(length) +
         " characters, at most " + std::to_string(Session::kCommandLength) + "): " + lastFileName_;
}

void CommandFiles::CloseAll() {
  for (auto& slot : stack_) slot.reset();
}

void CommandFiles::StartRecording(ReplacingFile file) {
  StopRecording();
  record_ = std::move(file);
}

void CommandFiles::StopRecording() { record_.Close(); }

void CommandFiles::RecordLine(const char* line) {
  if (!record_.IsOpen()) return;
  std::fputs(line, record_.file());
  std::fputc('\n', record_.file());
  // The line must leave the stdio buffer before Settle puts the file in place.
  std::fflush(record_.file());
  record_.Settle();
}

}  // namespace quarx
