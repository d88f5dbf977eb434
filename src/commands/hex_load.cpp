// Load file [offset]: an S-record or Intel HEX file into target memory,
// shifted by the offset; a start address in the file sets the program
// counter.  LoadSpec sets the mask of the Load and Save dialogs.
#include <cstdio>
#include <string>

#include "commands/commands.h"
#include "commands/session.h"
#include "base/file_lines.h"

#include "engine/nexpr.h"
#include "base/cancellation.h"
#include "target/link.h"
#include "engine/hex_records.h"
#include "commands/load_frames.h"
#include "commands/memory_commands.h"

#include "engine/registers.h"

namespace quarx {
namespace {

// Closes the file however loading ends.
struct FileCloser {
  std::FILE* file;
  ~FileCloser() { std::fclose(file); }
};

// Carries out one decoded line.  Returns false when loading stops, with
// the result in *result.  Data goes through the gathered frames; anything
// else reaches the target only after the data before it.
bool Apply(Session& d, LoadFrames& frames, const HexLine& line, TargetAddress base,
           Status* result) {
  TargetAddress target{base.page, static_cast<std::uint16_t>(base.offset + line.address)};
  if (line.kind == HexLine::Kind::kIgnore) return true;
  if (line.kind == HexLine::Kind::kData) {
    *result = frames.Add(target, line.data, line.count);
    return *result == err::kOk;
  }
  *result = frames.Flush();
  if (*result != err::kOk) return false;
  switch (line.kind) {
    case HexLine::Kind::kStart:
    case HexLine::Kind::kStartFinal:
      // SetPC writes the registers to the target and redraws them; the
      // viewer then follows the new PC.  A failed write stops loading even
      // where the file goes on.
      *result = d.regs().SetPC(target);
      d.front().FollowPC();
      return *result == err::kOk && line.kind == HexLine::Kind::kStart;
    case HexLine::Kind::kError:
      *result = line.status;
      return false;
    default:  // the end record
      return false;
  }
}

// The line as the decoder sees it; a line too long for any record is bad
// data whatever it starts with.
HexLine Decoded(HexDecoder& decoder, const FileLines& reader, const std::string& line) {
  HexLine decoded = decoder.Decode(line);
  if (reader.Overlong() && decoded.kind != HexLine::Kind::kError) {
    decoded.kind = HexLine::Kind::kError;
    decoded.status = err::kBadDataInFile;
  }
  if (reader.Overlong())
    decoded.problem = "longer than " + std::to_string(kHexLineLength) + " characters";
  return decoded;
}

// "Bad data in file" with the line that holds it and what is wrong there.
Status BadLine(Session& d, const FileLines& reader, const HexLine& decoded) {
  std::string text = "Bad data in file at line " + std::to_string(reader.LineNumber());
  if (!decoded.problem.empty()) text += " (" + decoded.problem + ")";
  return Status::Text(text + ": " + d.memory().LoadFileName);
}

}  // namespace

Status CmdLoad(Session& d, const char* args) {
  if (NoFileArgument(args)) return d.front().OpenDialog(Dialog::kLoad, "Load");
  const char* cursor = args;
  std::FILE* file = nullptr;
  Status status = OpenFileArgument(d.memory().LoadFileName, cursor, "r", &file);
  if (status != err::kOk) return status;
  FileCloser closer{file};

  // The offset keeps its page as written: a file may be loaded into any bank.
  TargetAddress base{CurrentPage(d), 0};
  if (MoreArguments(cursor)) {
    status = EvalExpression(d, cursor, base);
    if (status != err::kOk) return status;
  }
  wprintf(d.out(), "\n");

  FileLines reader(file, kHexLineLength);
  HexDecoder decoder;
  std::string line;
  LoadFrames frames(d.link(), [&d](TargetAddress written) {
    wprintf(d.out(), "\rLoading address %s", FormatAddress(d, written));
    d.out().Progress();
  });
  Status result = err::kOk;
  for (;;) {
    if (d.Cancelled()) {
      // What was read before the break still reaches the target.
      result = frames.Flush();
      return result != err::kOk ? result : Status(err::kAborted);
    }
    if (!reader.Next(line)) break;
    const HexLine decoded = Decoded(decoder, reader, line);
    if (!Apply(d, frames, decoded, base, &result))
      return result == err::kBadDataInFile ? BadLine(d, reader, decoded) : result;
  }
  result = frames.Flush();
  if (result != err::kOk) return result;
  // A read error (a directory, a failing disk) is not the end of a file.
  if (std::ferror(file) != 0) {
    return Status::Text("Cannot read " + d.memory().LoadFileName);
  }
  return result;
}

Status CmdLoadSpec(Session& d, const char* args) {
  d.memory().LoadSpec = RestOfLine(args);
  return err::kOk;
}

}  // namespace quarx
