/*
 * Starts the board as a child process, watches it and clears up after it. Start makes a temporary
 * folder, forks, and polls until the link appears, the child ends or the time runs out. The child
 * is collected only in Reap, which keeps the wait status and sets pid_ to -1, so the state queries
 * and Stop can follow one another in any order. started_ outlives the process and tells an end of
 * its own from one made by Stop. The log lies in the folder and can be read only until Stop
 * removes it.
 */
#include "dap/board_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace quarx::dap {

namespace {

constexpr auto kLinkWait = std::chrono::seconds(10);
constexpr auto kStopWait = std::chrono::seconds(3);
constexpr auto kPoll = std::chrono::milliseconds(5);

bool Executable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

std::string ExitText(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

}  // namespace

std::string FindQxemu(const std::string& programDirectory) {
  if (!programDirectory.empty()) {
    for (const char* relative : {"/qxemu", "/../tools/qxemu/qxemu"}) {
      const std::string path = programDirectory + relative;
      if (Executable(path)) return path;
    }
  }
  // A name without a slash makes execvp search the PATH.
  return "qxemu";
}

std::string BoardProcess::Start(const std::string& program, const std::vector<std::string>& args,
                                const std::string& cwd) {
  // Ends an earlier board first, since pid_, folder_ and link_ hold only one.
  Stop();
  const char* tmp = std::getenv("TMPDIR");
  // mkdtemp writes the real name over the X's, so the pattern must be a string of our own.
  std::string pattern = (tmp && *tmp ? std::string(tmp) : std::string("/tmp")) + "/quarx-dap-XXXXXX";
  if (!::mkdtemp(pattern.data()))
    return "cannot make a folder for qxemu in " + pattern.substr(0, pattern.rfind('/')) + ": " +
           std::strerror(errno);
  folder_ = pattern;
  link_ = folder_ + "/link";
  const std::string log = folder_ + "/qxemu.log";

  // Everything the child needs is made before the fork.
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  words.push_back(link_);
  std::vector<char*> argv;
  // These pointers lead into words, which must not change or go away before the exec.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();

  pid_t pid = ::fork();
  if (pid < 0) return std::string("cannot start qxemu: ") + std::strerror(errno);
  if (pid == 0) {
    // The adapter's standard output is the client's channel: the board
    // writes nowhere near it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A parent that died before prctl took effect sends no signal. The changed parent id shows
    // that case, and the child leaves.
    if (::getppid() != parent) ::_exit(127);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0) ::_exit(127);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) {
      // From here standard error is the log, so Start can quote this text. The child leaves by
      // _exit so that it does not run the parent's exit handlers or flush its copied buffers.
      const char text[] = "qxemu: cannot enter the launch folder\n";
      (void)!::write(STDERR_FILENO, text, sizeof text - 1);
      ::_exit(127);
    }
    ::execvp(argv[0], argv.data());
    const char* reason = std::strerror(errno);
    (void)!::write(STDERR_FILENO, "cannot run qxemu: ", 18);
    (void)!::write(STDERR_FILENO, reason, std::strlen(reason));
    ::_exit(127);
  }
  pid_ = pid;
  started_ = true;

  const auto deadline = std::chrono::steady_clock::now() + kLinkWait;
  struct stat st;
  // lstat looks at the link itself, so it succeeds as soon as the name exists, whatever it points
  // to.
  while (::lstat(link_.c_str(), &st) != 0) {
    if (Reap(WNOHANG)) {
      // Read the log before Stop, which deletes it.
      std::string said = Log();
      while (!said.empty() && said.back() == '\n') said.pop_back();
      const std::string why = "qxemu ended (" + ExitText(exitStatus_) + ") before its link was ready" +
                              (said.empty() ? std::string() : ": " + said);
      Stop();
      return why;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      Stop();
      return "qxemu made no link in 10 seconds";
    }
    std::this_thread::sleep_for(kPoll);
  }
  return {};
}

// True when no child is left to wait for. With WNOHANG a child still running gives false at once;
// with 0 the call blocks until it ends. ECHILD means there is nothing to collect, and the status
// then stays 0.
bool BoardProcess::Reap(int options) {
  if (pid_ < 0) return true;
  int status = 0;
  const pid_t got = ::waitpid(pid_, &status, options);
  if (got == pid_ || (got < 0 && errno == ECHILD)) {
    exitStatus_ = status;
    // A collected pid may be given to another process, so it must not be signalled again.
    pid_ = -1;
    return true;
  }
  return false;
}

bool BoardProcess::Running() { return !Reap(WNOHANG); }

bool BoardProcess::EndedByItself() { return started_ && !Running(); }

// A board that was never started, or was stopped, gives false without waiting.
bool BoardProcess::EndedWithin(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (started_ && Running()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return started_;
}

int BoardProcess::ExitCode() const {
  if (WIFEXITED(exitStatus_)) return WEXITSTATUS(exitStatus_);
  if (WIFSIGNALED(exitStatus_)) return 128 + WTERMSIG(exitStatus_);
  return 0;
}

std::string BoardProcess::Log() const {
  if (folder_.empty()) return {};
  std::ifstream in(folder_ + "/qxemu.log");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void BoardProcess::Stop() {
  // Cleared first, so that an end caused here does not count as the board's own.
  started_ = false;
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + kStopWait;
    while (!Reap(WNOHANG)) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        // SIGKILL cannot be caught, so this blocking wait collects the child.
        Reap(0);
        break;
      }
      std::this_thread::sleep_for(kPoll);
    }
  }
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    // With both names empty, a second Stop, such as the destructor's, finds nothing to remove.
    folder_.clear();
    link_.clear();
  }
}

}  // namespace quarx::dap
