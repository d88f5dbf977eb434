/*
 * Runs a shell command with its two output streams kept apart, and parses command-file text into
 * symbols, files and lines. ParseCommands does not stop at a bad line: it notes the error and
 * reads on, so one pass reports them all. An empty errors list is therefore the sign that the text
 * was accepted.
 */
#include "command_text.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

namespace qxtest {

RunResult Run(const std::string& command) {
  RunResult result;
  char err_name[] = "/tmp/qxmodern-err-XXXXXX";
  int fd = mkstemp(err_name);
  if (fd < 0) return result;
  close(fd);
  // popen gives back a single stream, so standard error goes through a temporary file. The
  // redirection is appended to the text, so in a list or pipeline it applies to the last command
  // only.
  std::FILE* pipe = popen((command + " 2>" + err_name).c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    result.out.append(buffer.data(), n);
  }
  // pclose waits for the shell to end, so the error file is read after it. An end by signal gives
  // -1, the same as a failed start.
  int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.err = ReadFile(err_name);
  std::remove(err_name);
  return result;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(path));
  // A final newline adds no empty line, and a carriage return stays in the text.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::set<std::pair<unsigned, unsigned>> Commands::LinesOf(const std::string& file) const {
  std::set<std::pair<unsigned, unsigned>> found;
  for (const auto& line : lines) {
    if (line.file == file) found.emplace(line.line, line.address);
  }
  return found;
}

Commands ParseCommands(const std::string& text) {
  static const std::regex kDef(R"(DEF ([A-Za-z_$?.][A-Za-z0-9_$?.]{0,79}) ([0-9A-Fa-f]+))");
  static const std::regex kFile(R"(FILE (\S+))");
  static const std::regex kLine(R"(LINE ([0-9]+) ([0-9A-Fa-f]+))");
  Commands commands;
  std::map<unsigned, LineAt> by_address;
  std::istringstream in(text);
  std::smatch match;
  for (std::string line; std::getline(in, line);) {
    // The whole line has to match, so a trailing blank, a carriage return or an empty line ends up
    // in errors.
    if (std::regex_match(line, match, kDef)) {
      commands.symbols[match[1]] = std::stoul(match[2], nullptr, 16) & 0xFFFF;
    } else if (std::regex_match(line, match, kFile)) {
      commands.files.push_back(match[1]);
    } else if (std::regex_match(line, match, kLine)) {
      if (commands.files.empty()) {
        commands.errors.push_back("LINE before FILE: " + line);
        continue;
      }
      LineAt at{commands.files.back(), static_cast<unsigned>(std::stoul(match[1])),
                static_cast<unsigned>(std::stoul(match[2], nullptr, 16))};
      auto [it, added] = by_address.emplace(at.address, at);
      if (!added && !(it->second == at)) commands.errors.push_back("duplicate address: " + line);
      commands.lines.push_back(at);
    } else {
      commands.errors.push_back("not a command the debugger takes: " + line);
    }
  }
  if (commands.files.size() > 30) commands.errors.push_back("more than 30 files");
  return commands;
}

}  // namespace qxtest
