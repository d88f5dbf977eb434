// A harness's scratch directory is made in $TMPDIR, is the current
// directory while it runs, and is gone once the process has exited.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_scratch.h"

namespace quarx::fuzz {
namespace {

TEST(FuzzScratch, MadeInTmpdirAndRemovedAtExit) {
  namespace fs = std::filesystem;
  char base[] = "/tmp/quarx-scratch-test-XXXXXX";
  ASSERT_NE(::mkdtemp(base), nullptr);
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // The child uses the helper as a harness does and leaves through exit().
    ::setenv("TMPDIR", base, 1);
    const std::string made = ScratchDirectory().string();
    const bool inside = fs::current_path() == ScratchDirectory() && made.rfind(base, 0) == 0;
    WriteScratchFile("file", reinterpret_cast<const std::uint8_t*>("x"), 1);
    if (::write(pipe[1], made.data(), made.size()) != static_cast<ssize_t>(made.size())) std::_Exit(2);
    std::exit(inside ? 0 : 3);
  }
  ::close(pipe[1]);
  char name[4096];
  const ssize_t n = ::read(pipe[0], name, sizeof name);
  ::close(pipe[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_GT(n, 0);
  const std::string made(name, static_cast<std::size_t>(n));
  EXPECT_EQ(status, 0) << "the scratch directory " << made << " is not the current one in $TMPDIR";
  EXPECT_FALSE(fs::exists(made)) << made << " was left behind";
  fs::remove_all(base);
}

}  // namespace
}  // namespace quarx::fuzz
