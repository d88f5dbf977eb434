/*
 * Composes command lines and lets out only those within the debugger's limits. Symbol and Line
 * check their values and pass on to Write, which formats the text, sends it through Emit and
 * counts it. File goes to Emit directly, so FILE lines are not counted as entries. A refused File
 * call silences the Line calls after it until the next File call, so the calls must come in the
 * order of the output. Warnings set warned_, which Finish reads at the end of the run.
 */
#include "command_writer.h"

#include <cstdarg>
#include <filesystem>
#include <vector>

#include "frame.h"

namespace qxconv {

namespace {

std::string Format(const char* format, va_list args) {
  // The text is formatted twice, first to measure and then to fill. The measuring pass uses up its
  // argument list, so it gets a copy.
  va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, again);
  va_end(again);
  if (length < 0) return {};
  std::vector<char> text(static_cast<std::size_t>(length) + 1);
  std::vsnprintf(text.data(), text.size(), format, args);
  return std::string(text.data(), static_cast<std::size_t>(length));
}

// `name` relative to the current directory, or empty when it is not an
// absolute path or has no such form.
std::string RelativeToHere(const std::string& name) {
  std::filesystem::path path(name);
  if (!path.is_absolute()) return {};
  std::error_code error;
  std::filesystem::path here = std::filesystem::current_path(error);
  if (error) return {};
  // Works on the text of the paths alone, so the file need not exist. The result is empty when no
  // relative form is possible, such as between different roots.
  return path.lexically_normal().lexically_relative(here).string();
}

}  // namespace

void Reporter::Warn(const char* format, ...) const {
  std::fprintf(stream, "\n%s: ", program);
  va_list args;
  va_start(args, format);
  std::vfprintf(stream, format, args);
  va_end(args);
}

bool CommandWriter::Write(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string line = Format(format, args);
  va_end(args);
  if (!Emit(line)) return false;
  ++entries_;
  return true;
}

bool CommandWriter::Emit(const std::string& line) {
  // The newline is not counted: 255 characters still go out, 256 do not.
  if (line.size() > kLongestCommandLine) {
    reporter_.Warn("line left out: %zu characters, the debugger reads %zu: %.40s...",
                   line.size(), kLongestCommandLine, line.c_str());
    warned_ = true;
    return false;
  }
  std::fputs(line.c_str(), out_);
  std::fputc('\n', out_);
  return true;
}

bool CommandWriter::FitsAddress(const char* name, unsigned long value) {
  if (value <= kHighestAddress) return true;
  reporter_.Warn("symbol %s left out: value %lX is not a 16-bit address", name, value);
  warned_ = true;
  return false;
}

bool CommandWriter::Symbol(const char* format, const char* name, unsigned long value) {
  // The order matters: a word that is no symbol name drops out silently before the range check
  // could warn about it.
  return IsSymbolName(name) && FitsAddress(name, value) && Write(format, name, value);
}

bool CommandWriter::File(const std::string& name, std::string_view rest) {
  std::string tail(rest);
  // Each FILE line starts afresh, so a refusal lasts only until the next one.
  in_refused_file_ = false;
  if (std::string line = "FILE " + name + tail; line.size() <= kLongestCommandLine) {
    return Emit(line);
  }
  std::string relative = RelativeToHere(name);
  // The 5 is the length of "FILE " with its blank.
  if (!relative.empty() && 5 + relative.size() + tail.size() <= kLongestCommandLine) {
    reporter_.Warn("source file %s named %s, relative to this directory, to fit the debugger's "
                   "line", name.c_str(), relative.c_str());
    warned_ = true;
    return Emit("FILE " + relative + tail);
  }
  reporter_.Warn("lines of %s left out: its FILE line would be longer than %zu characters",
                 name.c_str(), kLongestCommandLine);
  warned_ = true;
  in_refused_file_ = true;
  return false;
}

bool CommandWriter::Line(const char* format, unsigned long number, unsigned long address) {
  // Silent, because File has already warned about all the lines of this file.
  if (in_refused_file_) return false;
  if (number > kHighestLineNumber || address > kHighestAddress) {
    reporter_.Warn("line %lu at %lX left out: out of the debugger's range", number, address);
    warned_ = true;
    return false;
  }
  return Write(format, number, address);
}

void CommandWriter::Finish(const char* input) {
  if (entries_ == 0) {
    reporter_.Warn("no symbols or lines found in %s", input);
    warned_ = true;
  }
  // Each warning begins with a newline and ends without one, so the last needs this to close it.
  if (warned_) std::fputc('\n', reporter_.stream);
}

}  // namespace qxconv
