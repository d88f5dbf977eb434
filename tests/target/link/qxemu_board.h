// A qxemu board for the link's end-to-end tests and benchmark, which have
// no directory of their own: a QxemuProcess in a temporary directory that
// goes with it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "../../exit_paths/qxemu_process.h"

namespace quarx::test {

// A base, so that it is made before the board starts in it and removed
// only after the board has ended.
struct TemporaryDirectory {
  TemporaryDirectory() {
    char name[] = "/tmp/qxlinkXXXXXX";
    if (::mkdtemp(name) != nullptr) path = name;
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

class QxemuBoard : private TemporaryDirectory, public quarx::testing::QxemuProcess {
 public:
  explicit QxemuBoard(std::vector<std::string> options)
      : QxemuProcess(QXEMU_PATH, TemporaryDirectory::path, std::move(options)) {}
};

}  // namespace quarx::test
