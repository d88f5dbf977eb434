// The frame every symbol converter is built on.
//
// A converter reads one text file written by somebody else's assembler or
// linker and writes a Quarx command file of DEF, FILE and LINE lines.  This
// header holds what they all share:
//
//   * LineReader   - reads the input in pieces of at most 149 characters,
//                    CR LF and a lone CR read as LF, TABs optionally expanded to 8-column
//                    stops into a buffer that always holds the expansion;
//   * base names   - "dir.v2/prog.lst" -> "dir.v2/PROG" (and "PROG");
//   * Program      - banner, usage text and messages on the program's stream;
//   * InputFile / OutputFile - opening, closing and noticing lost output; an
//                    output takes its name only when the run succeeded;
//   * SameFile / RefuseOverwrite - no output ever names an input;
//   * IsSymbolName - the names the debugger's DEF accepts;
//   * RunConverter / RunListConverter - the whole one-input, one-output
//                    program: arguments, messages, files, exit status.
//
// Patterns are matched with std::sscanf on LineReader text.  Every %s or %[
// conversion must carry a width that fits its buffer: read into a Field with
// the width QX_FIELD_WIDTH, e.g. "MODULE: %" QX_FIELD_WIDTH "s".  A Field holds
// a whole expanded line, so the width never cuts a word short and never
// changes what a pattern matches.
#pragma once

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qxconv {

class CommandWriter;

// Exit statuses: 0 after a complete run, 1 after any error.
inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 1;

// A physical line longer than this arrives in pieces of this many characters,
// each piece a line of its own (the newline, when it fits, stays in the piece).
inline constexpr std::size_t kPieceChars = 149;
// A TAB yields at most 8 blanks, so no expanded piece is longer than this.
inline constexpr std::size_t kExpandedChars = kPieceChars * 8;
// Size of a buffer that holds any expanded line with its terminator.
inline constexpr std::size_t kFieldSize = kExpandedChars + 1;

// Width for %s and %[ conversions into a Field (kFieldSize - 1, as text).
#define QX_FIELD_WIDTH "1192"

// A buffer for one word or run read from a line by a pattern.
using Field = char[kFieldSize];

// Reads an input stream line by line.
class LineReader {
 public:
  enum class Tabs { kExpand, kKeep };

  LineReader(std::FILE* in, Tabs tabs);

  // Reads the next piece: at most 149 characters, through the newline when it
  // fits.  A CR LF and a CR on its own read as LF, so DOS and old Macintosh
  // files read like LF files.  The text ends at the first NUL of the piece (the rest of that
  // piece is not seen).  With Tabs::kExpand every TAB becomes one blank and
  // then blanks up to the next multiple of 8.  Returns the length of the line
  // (newline included, 0 or more), or -1 at end of input or on a read error.
  int Next();

  // The current line, NUL-terminated; empty before the first Next().
  const char* Line() const { return line_; }
  int Length() const { return static_cast<int>(length_); }

  // The text from `column` on (newline included); an empty text when the line
  // does not reach that column, so a short line never shows an earlier one.
  const char* From(std::size_t column) const;
  // The text from `column` to the end of the line, without the newline.
  std::string_view TextFrom(std::size_t column) const;
  // The character at `column`, or '\0' when the line's text (its newline not
  // counted) ends before it.
  char At(std::size_t column) const;

  // True when reading stopped on a read error rather than at end of input.
  bool Failed() const;

 private:
  std::FILE* in_;
  Tabs tabs_;
  std::size_t length_ = 0;
  char piece_[kPieceChars + 1] = {};
  char line_[kFieldSize] = {};
};

// The base name: the name as typed with the file's own name cut at its last
// full stop and upper-cased; a directory part stays as typed.
//   "prog.lst" -> "PROG", "a.b.lst" -> "A.B", "dir.v2/prog.lst" -> "dir.v2/PROG"
std::string BaseName(std::string_view path);
// The same without the directory part: "dir.v2/prog.lst" -> "PROG".  This is
// the part that may stand in a symbol name.
std::string BaseStem(std::string_view path);

// ASCII upper case in place.
void ToUpper(char* text);
void ToUpper(std::string& text);

// True when the debugger's DEF accepts `name`: 1 to 80 characters, the first a
// letter or one of _ $ ? . and the rest letters, digits or those four.  A DEF
// with any other name fails when played and stops the whole command file, so
// converters leave such names out.
bool IsSymbolName(std::string_view name);

// The fixed texts of one converter and the stream they go to.
struct Program {
  const char* banner;
  const char* usage;
  std::FILE* report;  // stderr, or stdout for the converters that say so
  const char* name;   // "qxztab", ...: begins each warning, which goes to stderr
};

// Writes the banner line.
void WriteBanner(const Program& program);
// Writes the usage text and returns kExitError.
int UsageError(const Program& program);
// Writes `message` (a format with one %s, given `name`), then the usage text
// when `with_usage`, and returns kExitError.
enum class WithUsage { kNo, kYes };
int FileError(const Program& program, const char* message, const char* name, WithUsage with_usage);

// An input file opened for reading.  A directory does not open.
class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  bool Open(const char* name);
  std::FILE* get() const { return file_; }

 private:
  std::FILE* file_ = nullptr;
};

// The command file (or another output): a named file or standard output.
// A regular file, or a name not taken yet, is written to a temporary file in
// the same directory, which takes the name (the file a symbolic link leads
// to) only in Commit(): a run that fails leaves what was there as it was.  A
// device or a pipe is written directly.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // closes without reporting; a temporary file not put in place is removed

  bool Open(const char* name);
  void UseStdout();
  std::FILE* get() const { return file_; }
  const std::string& name() const { return name_; }

  // Flushes and closes; false when anything written was lost (disk full, ...).
  bool Close();
  // Renames the closed temporary file over the output; false when that failed.
  bool Commit();

 private:
  std::FILE* file_ = nullptr;
  bool is_stdout_ = false;
  std::string name_;       // as typed
  std::string target_;     // the file replaced
  std::string temporary_;  // empty when written directly or once put in place
};

// True when the two names lead to one file: the same device and inode when
// both exist, the same absolute path when neither does.
bool SameFile(const char* first, const char* second);

// Refuses a run whose output names one of its inputs or another output:
// writes "\nOutput file OUT is input file IN\n" (or "\nOutput files A and B
// are one file\n") and returns true.  Nothing has been written then.
bool RefuseOverwrite(const Program& program, const std::vector<const char*>& inputs,
                     const std::vector<const char*>& outputs);

// Ends a run: closes the outputs in order and reports the first one whose
// output was lost ("\nCannot write output file %s\n"), and an input that
// stopped on a read error ("\nCannot read input file %s\n").  When nothing
// was lost the outputs are put in place.  Returns the exit status: kExitOk
// when nothing was lost.
int FinishRun(const Program& program, const char* input_name, const LineReader& reader,
              std::initializer_list<OutputFile*> outputs);

// What a "input {cmdfile}" converter's command line and messages look like.
struct FileForm {
  const char* input_message;   // one %s for the name, e.g. "\nCannot open input listing file %s"
  const char* output_message;  // one %s for the name
  WithUsage usage_after_error;  // whether the usage text follows those two messages
  bool output_optional;         // without a command file the commands go to standard output
  LineReader::Tabs tabs;
};

// The skeleton of a converter that reads one file and writes one: banner,
// usage when a required name is missing, the input opened, a command file
// naming the input refused, the command file (or standard output) opened,
// `convert` run over the lines, a warning when they held nothing, files
// closed and lost output reported.  Arguments after the command file are
// ignored.
using ConvertBody = void (*)(LineReader& reader, CommandWriter& out, const char* input_name);
int RunConverter(const Program& program, const FileForm& form, int argc, char** argv,
                 ConvertBody convert);

// "listfile {cmdfile}": TABs expanded, each message followed by the usage text.
inline constexpr FileForm kListingForm = {
    "\nCannot open input listing file %s", "\nCannot open output command file %s",
    WithUsage::kYes, true, LineReader::Tabs::kExpand};
// "symfile cmdfile": both names required, raw lines, no usage after a message.
inline constexpr FileForm kSymbolFileForm = {
    "Cannot open input file %s", "Cannot open output file %s", WithUsage::kNo, false,
    LineReader::Tabs::kKeep};

// RunConverter with kListingForm.
using ListBody = ConvertBody;
int RunListConverter(const Program& program, int argc, char** argv, ListBody convert);

}  // namespace qxconv
