#pragma once
// Writing files for the game.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Creates `path` only if no file of that name exists and writes `bytes` to it in one write.
// Returns an empty string on success, else why it failed (nothing is left behind then).
std::string WriteNewFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace platform
