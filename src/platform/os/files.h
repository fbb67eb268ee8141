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

// Where the platform keeps no files of its own, a file just written is handed to the player as
// well. The offer holds for the whole program; none (the desktop, where the file is there
// already) is the default.
using SavedFileOffer = void (*)(const std::filesystem::path& path,
                                const std::vector<std::uint8_t>& bytes);
void SetSavedFileOffer(SavedFileOffer offer);

// The browser's offer: a download of the file.
void OfferDownload(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace platform
