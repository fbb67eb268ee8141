#pragma once
// Images of the game's resources, looked up by name as the scenes give it. Components ask every
// frame, so each name is decoded once and its result, a miss included, kept.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class Log;
class Mesh;

struct Image {
    std::string name;
    int width = 0;
    int height = 0;
    // 8-bit RGBA, rows from top to bottom; empty once a renderer holds them all (see
    // Resources::ReleasePixels).
    std::vector<uint8_t> rgba;
};

// The widest and tallest picture decoded: larger than any phone screen, small enough that one
// picture takes 64 MB at most.
inline constexpr int kMaxImageSide = 4096;

// The installed content folder (build.json, scenes, images, shaders), or the one that
// ROADHAULER_CONTENT names.
std::filesystem::path DefaultContentDir();

// The most pixels a decoded picture keeps across and down; 0 sets no bound but kMaxImageSide.
// Each side is bounded on its own: a picture is drawn stretched to its place, so one larger
// than the place would only be shrunk on the GPU, at a cost in memory.
struct PictureBounds {
    int width = 0;
    int height = 0;
};

// The size `bytes` declares in its header, read without decoding; false where the image loader
// does not know the format.
bool ReadImageSize(std::span<const unsigned char> bytes, int& width, int& height);
// Why a picture of that size is not read (past kMaxImageSide); empty when it is read.
std::string OversizeReason(int width, int height);
// The size a picture of width x height is kept at within `bounds`, and how a shrink is told.
PictureBounds KeptSize(int width, int height, PictureBounds bounds);
std::string ShrunkNote(int width, int height, PictureBounds kept);

// Decodes PNG, JPEG or another format that the image loader knows, shrunk to `bounds`; on
// failure returns nothing and says why in `reason`. `shrunk`, when given, tells of a shrink.
std::optional<Image> DecodeImage(std::string name, std::span<const unsigned char> bytes,
                                 std::string& reason, PictureBounds bounds = {},
                                 std::string* shrunk = nullptr);

class Resources {
  public:
    Resources(std::filesystem::path imagesFolder, Log& log);
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // "<folder>/<name>.png", or nullptr when there is no such image, it cannot be decoded, or the
    // name would reach outside the folder. The pointer stays valid until Clear().
    const Image* LoadImage(std::string_view name);
    // Turns a model file's text into its mesh (the renderer's reader of mesh definitions);
    // throws, naming the file, for a file that is not a mesh.
    using MeshParser = std::shared_ptr<Mesh> (*)(std::string_view text,
                                                 const std::filesystem::path& file,
                                                 std::string_view name);
    // The model "<name>.json" in the models folder beside the images folder, read by `parse`
    // once and shared by every object that draws it; nullptr when there is no such file or the
    // name would reach outside the folder.
    std::shared_ptr<Mesh> LoadMesh(std::string_view name, MeshParser parse);
    // Frees the pixels of an image of this cache once a renderer holds every level it will
    // draw; its name and size stay. Images from elsewhere keep their pixels.
    void ReleasePixels(const Image& image);
    void Clear() {
        cache_.clear();
        meshes_.clear();
    }

  private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };

    std::optional<Image> Decode(std::string_view name);

    std::filesystem::path folder_;
    Log& log_;
    // Node-based, so an Image does not move when the table grows.
    std::unordered_map<std::string, std::optional<Image>, NameHash, std::equal_to<>> cache_;
    std::unordered_map<std::string, std::shared_ptr<Mesh>, NameHash, std::equal_to<>> meshes_;
};

}  // namespace platform
