#include "base/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

namespace quarx {
namespace {

// Creates a new file beside path, with the permissions and, where allowed,
// the owner of the file it replaces (or those of a new file).  Returns its
// descriptor and name, or -1.
int CreateBeside(const std::string& path, const struct stat* old, std::string& name) {
  const std::filesystem::path target(path);
  const std::string stem = (target.parent_path() / ("." + target.filename().string())).string();
  static unsigned serial = 0;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    name = stem + "." + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd >= 0 && old != nullptr) {
      if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
        // Not ours to give away: the new file keeps the writer's owner.
      }
      ::fchmod(fd, old->st_mode & 07777);
    }
    return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

ReplacingFile& ReplacingFile::operator=(ReplacingFile&& other) noexcept {
  if (this != &other) {
    Discard();
    file_ = std::exchange(other.file_, nullptr);
    path_ = std::move(other.path_);
    temporary_ = std::move(other.temporary_);
    other.temporary_.clear();
  }
  return *this;
}

bool ReplacingFile::Open(const std::string& path, const char* mode) {
  Discard();
  // A link is followed, so the file it names is the one replaced.
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  path_ = error ? path : resolved.string();
  struct stat old {};
  const bool exists = ::stat(path_.c_str(), &old) == 0;
  // A file its owner protected from writing is not replaced either.
  if (exists && ::access(path_.c_str(), W_OK) != 0) return false;
  if (!exists || S_ISREG(old.st_mode)) {
    const int fd = CreateBeside(path_, exists ? &old : nullptr, temporary_);
    if (fd >= 0) {
      file_ = ::fdopen(fd, mode);
      if (file_ != nullptr) return true;
      const int saved = errno;
      ::close(fd);
      ::unlink(temporary_.c_str());
      errno = saved;
    }
    temporary_.clear();
  }
  file_ = std::fopen(path_.c_str(), mode);
  return file_ != nullptr;
}

bool ReplacingFile::Settle() {
  if (file_ == nullptr) return false;
  if (temporary_.empty()) return std::ferror(file_) == 0;
  if (std::fflush(file_) != 0 || std::ferror(file_) != 0) return false;
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) return false;
  temporary_.clear();
  return true;
}

bool ReplacingFile::Close() {
  if (file_ == nullptr) return true;
  bool ok = Settle();
  if (!temporary_.empty()) {
    Discard();
    return false;
  }
  if (std::fclose(file_) != 0) ok = false;
  file_ = nullptr;
  return ok;
}

void ReplacingFile::Discard() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace quarx
