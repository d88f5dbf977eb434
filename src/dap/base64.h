// Memory travels in the protocol as base64 (readMemory, writeMemory).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarx::dap {

std::string EncodeBase64(const std::uint8_t* bytes, std::size_t count);
// Nothing when the text is not base64 (padding optional, no blanks).
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);

}  // namespace quarx::dap
