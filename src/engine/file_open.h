// Opening files named in command files.  Converters write source names in
// upper case, as the tools they read did; on a file system that tells
// letter cases apart the file is then found by a name that differs only
// in case.
#pragma once

#include <cstdio>
#include <string>

namespace quarx {

// Opens path for reading as bytes; when no file of that name exists, the
// first (in name order) ordinary file of its directory whose name matches
// without regard to letter case.  Directories are refused.  opened, when
// given, receives the path actually opened.  Null when none could be.
std::FILE* OpenFileAnyCase(const std::string& path, std::string* opened = nullptr);

}  // namespace quarx
