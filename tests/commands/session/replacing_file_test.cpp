// Files written in place of existing ones: the old file stays until the new
// one is settled, and a write that fails before that leaves it as it was.
#include "base/replacing_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "commands/dispatcher.h"
#include "commands/command_files.h"
#include "target/link.h"
#include "engine/capture.h"
#include "engine/trace.h"
#include "../../support/test_debugger.h"

namespace quarx {
namespace {

namespace fs = std::filesystem;

class ReplacingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("replacing-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(Path(name), std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST_F(ReplacingFileTest, TheOldFileStaysUntilTheNewOneIsSettled) {
  Write("f.txt", "old\n");
  ReplacingFile file;
  ASSERT_TRUE(file.Open(Path("f.txt"), "w"));
  std::fputs("first\n", file.file());
  EXPECT_EQ(Read("f.txt"), "old\n");
  ASSERT_TRUE(file.Settle());
  EXPECT_EQ(Read("f.txt"), "first\n");
  std::fputs("second\n", file.file());  // goes on in the settled file
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(Read("f.txt"), "first\nsecond\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"f.txt"});

  // Discarded before it was settled: the old file as it was, nothing beside it.
  ASSERT_TRUE(file.Open(Path("f.txt"), "w"));
  std::fputs("lost\n", file.file());
  file.Discard();
  EXPECT_EQ(Read("f.txt"), "first\nsecond\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"f.txt"});
  {
    ReplacingFile dropped;  // and so when it goes out of scope
    ASSERT_TRUE(dropped.Open(Path("g.txt"), "w"));
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"f.txt"});
}

TEST_F(ReplacingFileTest, KeepsPermissionsFollowsLinksAndWritesDevicesInPlace) {
  Write("f.txt", "old\n");
  fs::permissions(Path("f.txt"), fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("f.txt", Path("link.txt"));
  ReplacingFile file;
  ASSERT_TRUE(file.Open(Path("link.txt"), "w"));
  std::fputs("new\n", file.file());
  ASSERT_TRUE(file.Close());
  EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
  EXPECT_EQ(Read("f.txt"), "new\n");
  EXPECT_EQ(fs::status(Path("f.txt")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Names(), (std::vector<std::string>{"f.txt", "link.txt"}));

  ASSERT_TRUE(file.Open("/dev/null", "w"));
  std::fputs("gone\n", file.file());
  EXPECT_TRUE(file.Close());
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  ASSERT_TRUE(file.Open("/dev/full", "w"));
  std::fputs("full\n", file.file());
  EXPECT_FALSE(file.Close());
  EXPECT_FALSE(file.Open(Path("no/such/dir"), "w"));
}

// A file protected from writing is not replaced through the room its
// directory has for a new file.  (Tried as an ordinary user: root may
// write anything.)
TEST_F(ReplacingFileTest, AWriteProtectedFileIsNotReplaced) {
  Write("f.txt", "old\n");
  fs::permissions(Path("f.txt"), fs::perms::owner_read | fs::perms::group_read |
                                     fs::perms::others_read);
  fs::permissions(dir_, fs::perms::all);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(2);
    ReplacingFile file;
    ::_exit(file.Open(Path("f.txt"), "w") ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read("f.txt"), "old\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"f.txt"});
}

// While the limit is set no byte reaches a file, as on a full disk.
class FullDisk {
 public:
  FullDisk() {
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit none = saved_;
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &none);
  }
  ~FullDisk() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, SIG_DFL);
  }

 private:
  rlimit saved_{};
};

// Save, Record, Capture and Trace on a full disk: each old file stays byte
// for byte, with nothing left beside it.  With room, each replaces its
// file once its first line is written.
TEST_F(ReplacingFileTest, CommandsThatReplaceAFileKeepTheOldOneUntilTheirFirstLine) {
  testing::TestDebugger t;
  ASSERT_EQ(t.d().link().LinkOpen(0, 0), kLinkSimulation);
  const struct {
    const char* name;
    std::string start;  // opens the file
    const char* first;  // a line recorded and run, which writes the first line
    const char* stop;
  } cases[] = {
      {"save.hex", "Save " + Path("save.hex") + " 0 10", "", ""},
      {"rec.cmd", "Record " + Path("rec.cmd"), "Rem first", "Record"},
      {"log.cap", "Capture " + Path("log.cap"), "Dump 0 10", "Capture"},
      {"run.trc", "Trace " + Path("run.trc"), "", "Trace"},
  };
  const std::string old = "old contents\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.name, old);
    {
      FullDisk full;
      t.Run(c.start.c_str());
      t.d().files().RecordLine(c.first);
      t.Run(c.first);
      // Whatever is still open is closed (a failed Trace is not).
      t.d().files().StopRecording();
      t.d().capture().Close();
      t.d().trace().CloseTrace();
    }
    EXPECT_EQ(Read(c.name), old);
    EXPECT_EQ(Names(), std::vector<std::string>{c.name});

    const Status started = t.Run(c.start.c_str());
    ASSERT_EQ(started, err::kOk) << ErrorMessage(started);
    if (*c.stop != '\0' && *c.first != '\0') {
      EXPECT_EQ(Read(c.name), old);
    }
    t.d().files().RecordLine(c.first);
    t.Run(c.first);
    EXPECT_NE(Read(c.name), old);
    t.Run(c.stop);
    EXPECT_EQ(Names(), std::vector<std::string>{c.name});
    fs::remove(Path(c.name));
  }
}

}  // namespace
}  // namespace quarx
