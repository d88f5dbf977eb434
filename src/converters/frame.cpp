// The shared converter frame: line reading, base names, reporting, files.
#include "frame.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "command_writer.h"

namespace qxconv {

// The width is pasted into sscanf formats as text, so it cannot follow kPieceChars by itself. 149
// * 8 = 1192 characters plus a terminator make 1193; sizeof counts the literal's own terminator,
// hence 4 digits. Changing kPieceChars stops the build here until the macro is changed too.
static_assert(sizeof(QX_FIELD_WIDTH) - 1 == 4 && kFieldSize == 1193,
              "QX_FIELD_WIDTH must be kFieldSize - 1");

LineReader::LineReader(std::FILE* in, Tabs tabs) : in_(in), tabs_(tabs) {}

// Collects one piece in piece_, then copies it to line_ with TABs expanded. A last line without a
// newline is still returned, and -1 follows on the next call. A piece that starts with a NUL gives
// 0, so callers must test for a negative result.
int LineReader::Next() {
  std::size_t count = 0;
  while (count < kPieceChars) {
    int c = std::getc(in_);
    if (c == EOF) break;
    if (c == '\r') {
      // CR LF and a CR on its own both end a line.
      c = '\n';
      // One character of lookahead tells CR LF from a lone CR; anything but LF goes back to begin
      // the next piece.
      int next = std::getc(in_);
      if (next != '\n' && next != EOF) std::ungetc(next, in_);
    }
    piece_[count++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  piece_[count] = '\0';
  if (count == 0) {
    length_ = 0;
    line_[0] = '\0';
    return -1;
  }
  // The text ends at the first NUL, as for any C string.
  std::size_t out = 0;
  for (const char* p = piece_; *p != '\0'; ++p) {
    if (*p == '\t' && tabs_ == Tabs::kExpand) {
      // One blank is put out before the test, so a TAB at column 3 fills to 8 and one already at
      // column 8 goes on to 16. Even 149 TABs give 1192 blanks, which leaves room in line_ for the
      // terminator.
      do line_[out++] = ' ';
      while (out % 8 != 0);
    } else {
      line_[out++] = *p;
    }
  }
  line_[out] = '\0';
  length_ = out;
  return static_cast<int>(out);
}

const char* LineReader::From(std::size_t column) const {
  return column <= length_ ? line_ + column : "";
}

std::string_view LineReader::TextFrom(std::size_t column) const {
  std::string_view text(From(column));
  // Next() stops at a newline, so one can only be the last character. The view points into line_
  // and holds only until Next() is called again.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

char LineReader::At(std::size_t column) const {
  std::string_view text = TextFrom(0);
  return column < text.size() ? text[column] : '\0';
}

bool LineReader::Failed() const { return std::ferror(in_) != 0; }

void ToUpper(char* text) {
  for (; *text != '\0'; ++text) {
    if (*text >= 'a' && *text <= 'z') *text = static_cast<char>(*text - 'a' + 'A');
  }
}

void ToUpper(std::string& text) { ToUpper(text.data()); }

std::string BaseName(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::size_t own = slash == std::string_view::npos ? 0 : slash + 1;
  std::string name(path.substr(own));
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  ToUpper(name);
  return std::string(path.substr(0, own)) + name;
}

std::string BaseStem(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return BaseName(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool IsSymbolName(std::string_view name) {
  constexpr std::size_t kLongestName = 80;
  if (name.empty() || name.size() > kLongestName) return false;
  auto is_letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  auto is_mark = [](char c) { return c == '_' || c == '$' || c == '?' || c == '.'; };
  if (!is_letter(name[0]) && !is_mark(name[0])) return false;
  for (char c : name) {
    if (!is_letter(c) && !is_mark(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

void WriteBanner(const Program& program) { std::fputs(program.banner, program.report); }

int UsageError(const Program& program) {
  std::fputs(program.usage, program.report);
  return kExitError;
}

int FileError(const Program& program, const char* message, const char* name, WithUsage with_usage) {
  std::fprintf(program.report, message, name);
  if (with_usage == WithUsage::kYes) return UsageError(program);
  return kExitError;
}

InputFile::~InputFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool InputFile::Open(const char* name) {
  file_ = std::fopen(name, "r");
  if (file_ == nullptr) return false;
  // fopen accepts a directory on Linux; reading it would only fail later.
  struct stat info;
  if (fstat(fileno(file_), &info) == 0 && S_ISDIR(info.st_mode)) {
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

OutputFile::~OutputFile() {
  Close();
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

namespace {

// The directory part of `path` ("." for none) and its own name.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The mode a new file gets: what open(2) would give it under this umask.
mode_t NewFileMode() {
  // umask can only be read by setting it, so it is cleared and put back at once. Under a mask of
  // 022 the result is 0644.
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool OutputFile::Open(const char* name) {
  name_ = name;
  target_ = name;
  struct stat info;
  const bool exists = stat(name, &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) return false;
  if (exists && !S_ISREG(info.st_mode)) {
    // A device or a pipe has nothing to keep and cannot be renamed over.
    file_ = std::fopen(name, "w");
    return file_ != nullptr;
  }
  // Renaming needs write permission on the directory alone, so without the access check a
  // read-only file would be replaced.
  if (exists) {
    // Replace the file itself, not a symbolic link leading to it, and only
    // a file that could have been written in place.
    if (access(name, W_OK) != 0) return false;
    if (char* real = realpath(name, nullptr); real != nullptr) {
      target_ = real;
      std::free(real);
    }
  }
  auto [directory, own] = SplitPath(target_);
  if (own.empty()) return false;
  // The temporary file shares the target's directory because rename works only within one file
  // system. mkstemp overwrites the six X's in this string, which then holds the real name.
  std::string temporary = directory + "/." + own + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  // Recorded before the next steps can fail, so that the destructor removes the file if they do.
  temporary_ = temporary;
  // mkstemp gives access to the owner alone and fchmod ignores the umask, so the full mode is
  // worked out here. Until fdopen succeeds no stream owns fd, so a failure closes it by hand.
  if (fchmod(fd, exists ? (info.st_mode & 07777) : NewFileMode()) != 0 ||
      (file_ = fdopen(fd, "w")) == nullptr) {
    close(fd);
    return false;
  }
  return true;
}

void OutputFile::UseStdout() {
  name_ = "(standard output)";
  file_ = stdout;
  is_stdout_ = true;
}

bool OutputFile::Close() {
  if (file_ == nullptr) return true;
  // ferror catches a write that failed earlier, which a good last flush would not show. file_ is
  // cleared even on failure, so a second Close(), such as the destructor's, does nothing and
  // returns true.
  bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  if (!is_stdout_ && std::fclose(file_) != 0) ok = false;
  file_ = nullptr;
  return ok;
}

bool OutputFile::Commit() {
  if (temporary_.empty()) return true;
  // Needs Close() first, or text still buffered would be missing under the new name. On failure
  // temporary_ stays set and the destructor removes the file.
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) return false;
  temporary_.clear();
  return true;
}

bool SameFile(const char* first, const char* second) {
  struct stat a, b;
  const bool first_exists = stat(first, &a) == 0, second_exists = stat(second, &b) == 0;
  // Inode numbers are unique only within a device, so both are compared; this also finds hard and
  // symbolic links to one file.
  if (first_exists && second_exists) return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  if (first_exists || second_exists) return false;
  std::error_code error;
  auto absolute = [&](const char* name) {
    // Neither name exists, so the paths must decide. "out.cmd" and "./out.cmd" normalise to one
    // absolute path, and weakly_canonical also resolves links in the part that exists.
    std::filesystem::path path = std::filesystem::absolute(name, error).lexically_normal();
    std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
    return error ? path : real;
  };
  return absolute(first) == absolute(second);
}

bool RefuseOverwrite(const Program& program, const std::vector<const char*>& inputs,
                     const std::vector<const char*>& outputs) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (const char* input : inputs) {
      if (SameFile(outputs[i], input)) {
        std::fprintf(program.report, "\nOutput file %s is input file %s\n", outputs[i], input);
        return true;
      }
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (SameFile(outputs[j], outputs[i])) {
        std::fprintf(program.report, "\nOutput files %s and %s are one file\n", outputs[j],
                     outputs[i]);
        return true;
      }
    }
  }
  return false;
}

int FinishRun(const Program& program, const char* input_name, const LineReader& reader,
              std::initializer_list<OutputFile*> outputs) {
  int status = kExitOk;
  if (reader.Failed()) {
    status = FileError(program, "\nCannot read input file %s\n", input_name, WithUsage::kNo);
  }
  for (OutputFile* output : outputs) {
    // Close() stands first in the test so that every output is closed even after an error, while
    // only the first failure is reported. Renaming waits for a second loop, so one lost output
    // keeps all of them from being put in place.
    if (!output->Close() && status == kExitOk) {
      status = FileError(program, "\nCannot write output file %s\n", output->name().c_str(),
                         WithUsage::kNo);
    }
  }
  if (status != kExitOk) return status;
  for (OutputFile* output : outputs) {
    if (!output->Commit()) {
      return FileError(program, "\nCannot write output file %s\n", output->name().c_str(),
                       WithUsage::kNo);
    }
  }
  return status;
}

int RunConverter(const Program& program, const FileForm& form, int argc, char** argv,
                 ConvertBody convert) {
  WriteBanner(program);
  if (argc < (form.output_optional ? 2 : 3)) return UsageError(program);
  InputFile input;
  if (!input.Open(argv[1])) {
    return FileError(program, form.input_message, argv[1], form.usage_after_error);
  }
  if (argc > 2 && RefuseOverwrite(program, {argv[1]}, {argv[2]})) return kExitError;
  OutputFile output;
  if (argc > 2) {
    if (!output.Open(argv[2])) {
      return FileError(program, form.output_message, argv[2], form.usage_after_error);
    }
  } else {
    output.UseStdout();
  }
  LineReader reader(input.get(), form.tabs);
  CommandWriter writer(output.get(), Reporter{stderr, program.name});
  convert(reader, writer, argv[1]);
  // Comes before FinishRun, which closes the stream the writer was given.
  writer.Finish(argv[1]);
  return FinishRun(program, argv[1], reader, {&output});
}

int RunListConverter(const Program& program, int argc, char** argv, ListBody convert) {
  return RunConverter(program, kListingForm, argc, argv, convert);
}

}  // namespace qxconv
