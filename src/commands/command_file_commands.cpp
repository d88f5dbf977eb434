// Playing, recording and pacing command files, and the comment and echo
// commands that scripts use.
#include <cstdio>
#include <cstring>
#include <utility>

#include "commands/command_files.h"
#include "commands/commands.h"
#include "commands/session.h"
#include "engine/symbol_table.h"
#include "engine/watches.h"
#include "engine/breakpoints.h"

namespace quarx {
namespace {

bool IsEmptyArgument(const char* args) {
  const char* cursor = args;
  SkipBlanks(cursor);
  return *cursor == '\0' || *cursor == '\r' || *cursor == '\n';
}

// What each letter after a recording's file name writes first, so that the
// recording starts from the current breakpoints, watches or symbols.
struct RecordLetter {
  char letter;
  void (*write)(Engine& d, std::FILE* file);
};

void WriteSymbols(Engine& d, std::FILE* file) { d.symbols().WriteSymbolDefs(file); }

constexpr RecordLetter kRecordLetters[] = {
    {'B', WriteBreakpointCommands},
    {'S', WriteSymbols},
    {'W', WriteWatchCommands},
    {'\0', nullptr},
};

void WriteRecordLetters(Session& d, const char* cursor, std::FILE* file) {
  // Clearing bit 0x20 folds lower case to upper: 'b' (0x62) becomes 'B' (0x42). A blank (0x20)
  // becomes 0, which equals the letter of the closing entry, so the null test on write must stay.
  // Letters act in the order given, a repeated one writes again, and unknown ones are ignored.
  for (; *cursor != '\0'; ++cursor)
    for (const RecordLetter& r : kRecordLetters)
      if (r.write != nullptr && (*cursor & ~0x20) == r.letter) r.write(d, file);
}

}  // namespace

Status CmdPlay(Session& d, const char* args) {
  if (IsEmptyArgument(args)) {
    return d.front().OpenDialog(Dialog::kPlay, "Play");
  }
  std::string name;
  std::FILE* file = nullptr;
  const char* cursor = args;
  Status status = OpenFileArgument(name, cursor, "r", &file);
  if (status != err::kOk) return status;
  // This only stacks the file; its lines are read later through ReadLine. The stack owns the file
  // from here on and closes it.
  d.files().Push(file, name);
  return err::kOk;
}

Status CmdRecord(Session& d, const char* args) {
  CommandFiles& files = d.files();
  if (IsEmptyArgument(args)) {
    if (files.Recording()) {
      files.StopRecording();
      return err::kOk;
    }
    return d.front().OpenDialog(Dialog::kRecord, "Record");
  }
  // The current recording ends before the new file is opened, so it stays ended if opening fails.
  files.StopRecording();
  std::string name;
  ReplacingFile file;
  const char* cursor = args;
  Status status = OpenReplacingFileArgument(name, cursor, "w", file);
  if (status != err::kOk) return status;
  // The local file is moved from here, so later writes must go through RecordFile().
  files.StartRecording(std::move(file));
  WriteRecordLetters(d, cursor, files.RecordFile());
  // The lines the letters wrote are the recording's first.
  if (std::ftell(files.RecordFile()) > 0) files.SettleRecording();
  return err::kOk;
}

Status CmdStop(Session& d, const char*) {
  // While a command file plays, Stop leaves the recording running. This holds even for a file's
  // last line, because the file stays stacked until a further read finds its end.
  if (!d.files().Playing()) d.files().StopRecording();
  return err::kOk;
}

Status CmdEcho(Session& d, const char* args) {
  wprintf(d.out(), "\n%s", args);
  return err::kOk;
}

Status CmdDelay(Session& d, const char* args) {
  unsigned ticks = 0;
  // Only the low 16 bits are kept, so 65537 stores 1. Text without a number leaves the delay
  // unchanged and still succeeds.
  if (std::sscanf(args, "%u", &ticks) == 1) d.settings.PlaybackDelay = ticks & 0xFFFF;
  return err::kOk;
}

Status CmdRem(Session&, const char*) { return err::kOk; }

}  // namespace quarx
