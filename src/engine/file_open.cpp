/*
 * Tries the path as given and, only if that fails with ENOENT, scans its directory for a name that
 * differs in case. Only the last path component is matched loosely; the directory part must be
 * spelled exactly.
 */
#include "engine/file_open.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace quarx {

namespace {

std::FILE* OpenRegular(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return nullptr;
  struct stat info;
  if (::fstat(::fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
    std::fclose(file);
    // Set after fclose, which may change errno itself; any value but ENOENT keeps OpenFileAnyCase
    // from searching on.
    errno = EISDIR;
    return nullptr;
  }
  return file;
}

// The name in the directory that matches ignoring case, or "".
std::string MatchAnyCase(const std::string& directory, const std::string& name) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return "";
  std::string best;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string candidate = entry->d_name;
    if (::strcasecmp(candidate.c_str(), name.c_str()) != 0) continue;
    struct stat info;
    const std::string full = directory.empty() ? candidate : directory + "/" + candidate;
    if (::stat(full.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    // readdir promises no order, so the smallest name by byte value wins: Main.c before main.c.
    if (best.empty() || candidate < best) best = candidate;
  }
  ::closedir(dir);
  return best;
}

}  // namespace

std::FILE* OpenFileAnyCase(const std::string& path, std::string* opened) {
  if (opened != nullptr) *opened = path;
  if (std::FILE* file = OpenRegular(path)) return file;
  if (errno != ENOENT) return nullptr;
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return nullptr;
  // For /MAIN.C the directory part is empty, which MatchAnyCase would take as the current
  // directory, so the root is passed explicitly; the join below still gives /main.c.
  const std::string match = MatchAnyCase(slash == 0 ? "/" : directory, name);
  if (match.empty()) return nullptr;
  const std::string full = slash == std::string::npos ? match : directory + "/" + match;
  if (opened != nullptr) *opened = full;
  return OpenRegular(full);
}

}  // namespace quarx
