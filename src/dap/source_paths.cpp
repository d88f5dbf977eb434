/*
 * Maps file names both ways between the line table and the client: a FILE name becomes a
 * normalized path, and a client's path becomes the index of a name. Paths are worked on as text,
 * so the files need not exist and symbolic links are not resolved.
 */
#include "dap/source_paths.h"

#include <cctype>
#include <filesystem>
#include <vector>

namespace quarx::dap {

namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::string> Components(const fs::path& path) {
  std::vector<std::string> parts;
  for (const fs::path& part : path)
    if (!part.empty() && part != "/" && part != ".") parts.push_back(Lower(part.string()));
  return parts;
}

// How many trailing components the two share.
std::size_t SharedTail(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
  return n;
}

}  // namespace

std::string ClientPath(std::string_view cwd, std::string_view name) {
  fs::path path(name);
  // A name that is already absolute is kept, whatever cwd is.
  if (path.is_relative() && !cwd.empty()) path = fs::path(cwd) / path;
  return path.lexically_normal().string();
}

int MatchSourceFile(std::span<const std::string> names, std::string_view cwd, std::string_view path) {
  const std::string wanted = fs::path(path).lexically_normal().string();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (Lower(ClientPath(cwd, names[i])) == Lower(wanted)) return static_cast<int>(i);
  const std::vector<std::string> parts = Components(fs::path(wanted));
  int best = -1;
  std::size_t bestLength = 0;
  bool tie = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::vector<std::string> nameParts = Components(fs::path(names[i]).lexically_normal());
    // For /w/lib/util.c, the name lib/util.c shares 2 components and util.c shares 1, so
    // lib/util.c wins.
    const std::size_t shared = SharedTail(parts, nameParts);
    // The whole name must match: "lib/util.c" is not "util.c" elsewhere.
    if (shared == 0 || shared < nameParts.size()) continue;
    if (shared > bestLength) {
      best = static_cast<int>(i);
      bestLength = shared;
      tie = false;
    } else if (shared == bestLength) {
      // Two names that match equally well give -1, unless a longer match comes later and clears
      // the tie.
      tie = true;
    }
  }
  return tie ? -1 : best;
}

}  // namespace quarx::dap
