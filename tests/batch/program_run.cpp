/*
 * Runs a child process with its standard streams on pipes and collects its output, its exit status
 * and whether it ran out of time. The child side rewires its descriptors and execs, while the
 * parent feeds input and drains both outputs in one poll loop, so a full pipe on one stream can't
 * stall the others. The loop ends when both outputs are finished or the limit passes; then the
 * child is reaped.
 */
#include "program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace quarx::testing {
namespace {

[[noreturn]] void StartChild(const ProgramRun& run, int in, int out, int err) {
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  // Among these is the child's copy of in[1]; left open, it would keep the program from seeing end
  // of file on its input.
  for (int fd = 3; fd < 256; ++fd) ::close(fd);
  // A folder that can't be entered shows up as status 126, a failed exec as 127.
  if (!run.directory.empty() && ::chdir(run.directory.c_str()) != 0) ::_exit(126);
  for (const std::string& setting : run.environment) ::putenv(const_cast<char*>(setting.c_str()));
  std::vector<char*> argv;
  for (const std::string& a : run.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

// Reads what is there into text; false at end of file.
bool Drain(int fd, std::string& text) {
  char buffer[4096];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n <= 0) return false;
  text.append(buffer, static_cast<std::size_t>(n));
  return true;
}

}  // namespace

ProgramResult RunProgram(const ProgramRun& run) {
  int in[2], out[2], err[2];
  ProgramResult result;
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return result;
  const pid_t pid = ::fork();
  if (pid == 0) StartChild(run, in[0], out[1], err[1]);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  ::fcntl(in[1], F_SETFL, O_NONBLOCK);
  // A program that ends without reading its input must not end us.
  ::signal(SIGPIPE, SIG_IGN);

  std::size_t written = 0;
  int input = in[1];
  if (run.input.empty()) {
    ::close(input);
    input = -1;
  }
  bool outOpen = true, errOpen = true;
  const auto end = std::chrono::steady_clock::now() + run.limit;
  while (outOpen || errOpen) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    // poll skips negative descriptors and sets their revents to 0, so a finished stream is not
    // touched again.
    pollfd fds[3] = {{outOpen ? out[0] : -1, POLLIN, 0},
                     {errOpen ? err[0] : -1, POLLIN, 0},
                     {input, POLLOUT, 0}};
    if (::poll(fds, 3, static_cast<int>(left.count())) < 0) continue;
    if (fds[0].revents != 0) {
      outOpen = Drain(out[0], result.out);
      if (run.watch) run.watch(pid, result.out);
    }
    if (fds[1].revents != 0) errOpen = Drain(err[0], result.err);
    if (input >= 0 && fds[2].revents != 0) {
      // The pipe may take only part of the input; written marks where the next round goes on.
      const ssize_t n = ::write(input, run.input.data() + written, run.input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 || written == run.input.size()) {
        ::close(input);
        input = -1;
      }
    }
  }
  if (input >= 0) ::close(input);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A program killed by SIGKILL (9) gives 128 + 9 = 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace quarx::testing
