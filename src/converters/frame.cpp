// The shared converter frame: line reading, base names, reporting, files.
#include "frame.h"

#include <sys/stat.h>

#include <cstring>

namespace qxconv {

static_assert(sizeof(QX_FIELD_WIDTH) - 1 == 4 && kFieldSize == 1193,
              "QX_FIELD_WIDTH must be kFieldSize - 1");

LineReader::LineReader(std::FILE* in, Tabs tabs) : in_(in), tabs_(tabs) {}

int LineReader::Next() {
  std::size_t count = 0;
  while (count < kPieceChars) {
    int c = std::getc(in_);
    if (c == EOF) break;
    if (c == '\r') {
      int next = std::getc(in_);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, in_);
      }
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

OutputFile::~OutputFile() { Close(); }

bool OutputFile::Open(const char* name) {
  name_ = name;
  file_ = std::fopen(name, "w");
  return file_ != nullptr;
}

void OutputFile::UseStdout() {
  name_ = "(standard output)";
  file_ = stdout;
  is_stdout_ = true;
}

bool OutputFile::Close() {
  if (file_ == nullptr) return true;
  bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  if (!is_stdout_ && std::fclose(file_) != 0) ok = false;
  file_ = nullptr;
  return ok;
}

int FinishRun(const Program& program, const char* input_name, const LineReader& reader,
              std::initializer_list<OutputFile*> outputs) {
  int status = kExitOk;
  if (reader.Failed()) {
    status = FileError(program, "\nCannot read input file %s\n", input_name, WithUsage::kNo);
  }
  for (OutputFile* output : outputs) {
    if (!output->Close() && status == kExitOk) {
      status = FileError(program, "\nCannot write output file %s\n", output->name().c_str(),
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
  OutputFile output;
  if (argc > 2) {
    if (!output.Open(argv[2])) {
      return FileError(program, form.output_message, argv[2], form.usage_after_error);
    }
  } else {
    output.UseStdout();
  }
  LineReader reader(input.get(), form.tabs);
  convert(reader, output.get(), argv[1]);
  return FinishRun(program, argv[1], reader, {&output});
}

int RunListConverter(const Program& program, int argc, char** argv, ListBody convert) {
  return RunConverter(program, kListingForm, argc, argv, convert);
}

}  // namespace qxconv
