/*
 * Runs a converter as a child process inside a given directory and hands back its exit status and
 * both output streams, with helpers to write its inputs and read its results. A WorkDir supplies a
 * fresh directory and deletes it with everything in it when it goes out of scope, so results have
 * to be read before then.
 */
#include "tool_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace qxtest {

ToolResult RunTool(const std::string& program, const std::vector<std::string>& args,
                   const std::filesystem::path& cwd) {
  // Streams go to files beside the program's own output, read back after it ends.
  std::filesystem::path out_path = cwd / ".stdout", err_path = cwd / ".stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the order added, so a relative cwd would be applied again by the opens that
  // follow; pass an absolute one.
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  // A program that reads standard input meets end of file at once instead of waiting.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ToolResult result;
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  int wait_status = 0;
  // A signal can interrupt the wait, which is then repeated.
  while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal leaves status at its initial value.
  if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
  result.out = ReadFile(out_path);
  result.err = ReadFile(err_path);
  // Tests compare directory listings, so the capture files must be gone before returning.
  std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
  return result;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The marker lets a comparison tell a missing file from an empty one.
  if (!in) return "<missing " + path.string() + ">";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

WorkDir::WorkDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qxconv-XXXXXX").string();
  // mkdtemp writes the final name over the X's in pattern.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a work directory");
  path_ = pattern;
}

WorkDir::~WorkDir() {
  // With an error code, remove_all reports failure without throwing from the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace qxtest
