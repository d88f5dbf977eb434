// FILE, LINE and NoFiles: the commands the converters write to tell the
// debugger which source line starts at which address.
#include <string>

#include "commands/commands.h"
#include "commands/session.h"
#include "commands/dispatcher.h"
#include "engine/nexpr.h"
#include "engine/source_files.h"


namespace quarx {

namespace {
bool AtEnd(const char* cursor) {
  return *cursor == '\0' || *cursor == '\r' || *cursor == '\n';
}
}  // namespace

// Bare, it lists the files numbered from 1. With a name, it adds the file and makes it current, so
// the LINE commands that follow belong to it and count their addresses from its base.
Status CmdFile(Session& d, const char* args) {
  SourceFiles& sources = d.sources();
  const char* cursor = args;
  SkipBlanks(cursor);
  if (AtEnd(cursor)) {
    wprintf(d.out(), "\nSource files");
    for (int i = 0; i < sources.FileCount(); ++i) {
      wprintf(d.out(), "\n %2u) ", i + 1);
      const char* name = sources.FileName(i);
      d.out().WritePlain(name);
    }
    return err::kOk;
  }
  // The buffer is as long as the rest of the line plus a NUL, so no name is cut; the resize then
  // trims it to the token's length.
  std::string name(std::char_traits<char>::length(cursor) + 1, '\0');
  name.resize(NextToken(cursor, BlankDelimiters, name.data(), static_cast<int>(name.size())));
  // Without a base argument the file starts at offset 0 of the current page.
  TargetAddress base{CurrentPage(d), 0};
  if (!AtEnd(cursor)) {
    if (Status s = EvalExpression(d, cursor, base); s != err::kOk) return s;
  }
  sources.FileBase = base;
  const Result<int> index = sources.AddSourceFile(name);
  if (!index) return index.status();
  sources.CurrentSourceFile = *index;
  return err::kOk;
}

Status CmdLine(Session& d, const char* args) {
  SourceFiles& sources = d.sources();
  const char* cursor = args;
  SkipBlanks(cursor);
  if (AtEnd(cursor)) {
    wprintf(d.out(), "\nLines defined %u.  Space remaining: %u lines.", sources.LineCount(),
            SourceFiles::kMaxLines - sources.LineCount());
    return err::kOk;
  }
  std::uint16_t number = 0;
  // A negative result is an error status, 0 means no number was there, and a positive one is how
  // many characters to step over.
  const int consumed = ParseNumber(cursor, 10, number);
  if (consumed < 0) return static_cast<Status>(consumed);
  if (consumed == 0) return err::kOperandMissing;
  cursor += consumed;
  if (AtEnd(cursor)) return d.front().ShowFileLine(number);

  TargetAddress address;
  if (Status s = EvalAddress(d, cursor, address); s != err::kOk) return s;
  // The address in the command is relative to the file's base and wraps at 16 bits: base 8000 with
  // 0123 gives 8123. The page comes from the base too, but only for a mapped offset; otherwise it
  // is 0.
  address.offset = static_cast<std::uint16_t>(address.offset + sources.FileBase.offset);
  address.page = IsMapped(d, address.offset) ? sources.FileBase.page : 0;

  int index = -1;
  // A result of 0 is an exact match. Otherwise the index from this search is handed to InsertLine
  // below, so nothing may change the table in between.
  if (sources.FindLineByAddress(address, &index) == 0) {
    const LineRecord& existing = sources.Line(index);
    // Repeating the same line at the same address succeeds quietly, so a command file can be
    // played again; a different line there is refused.
    if (existing.file == sources.CurrentSourceFile && existing.line == number) return err::kOk;
    const char* current =
        sources.ValidFile(sources.CurrentSourceFile) ? sources.FileName(sources.CurrentSourceFile) : "";
    wprintf(d.out(), "\nAddress %s is line %u of %.100s\nduplicate is line %u of %.100s",
            FormatAddress(d, address), existing.line, sources.FileName(existing.file), number,
            current);
    return err::kDuplicateLineAddress;
  }
  if (!sources.ValidFile(sources.CurrentSourceFile)) return err::kNoFileSpecified;
  if (Status s = sources.InsertLine(index, address, sources.CurrentSourceFile, number); s != err::kOk)
    return s;
  d.front().LinesDefined();
  return err::kOk;
}

Status CmdNoFiles(Session& d, const char*) {
  d.sources().NoFiles();
  return err::kOk;
}

}  // namespace quarx
