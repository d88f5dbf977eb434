// The client names source files by absolute path; the line table names
// them as the converters wrote them (FILE hello.asm), relative to the
// folder the session works in.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quarx::dap {

// The path the client is given for a FILE name.
std::string ClientPath(std::string_view cwd, std::string_view name);

// The index of the FILE name that the client's path means, or -1: the
// same file once both are made absolute, else the one name whose trailing
// path components match the path's (letter case ignored, as the line
// table ignores it), preferring the longest match.
int MatchSourceFile(std::span<const std::string> names, std::string_view cwd, std::string_view path);

}  // namespace quarx::dap
