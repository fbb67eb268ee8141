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

// Hands a file just written to the player where the platform keeps no files of its own: the
// browser offers it as a download. On the desktop the file is there already, and nothing happens.
void OfferSavedFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace platform
