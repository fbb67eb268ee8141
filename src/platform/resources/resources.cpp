/*
 * Finds pictures and models by name in the content folders, decodes them and keeps the results.
 * LoadImage goes through its cache to Decode, which reads the whole file and passes it to the free
 * DecodeImage; LoadMesh works likewise with a parser its caller gives. ImageDecoder calls
 * DecodeImage and the size functions too, so both routes refuse and shrink a picture by the same
 * rules. The caches have no lock, so one Resources must not be used from two threads at once.
 */
#include "platform/resources/resources.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "platform/base/log.h"

namespace platform {
namespace {

// Names come from scene data; none of them may lead out of the images folder.
bool IsPlainName(std::string_view name) {
    // The length 3 puts the NUL in the set; a plain C string would end before it. A NUL inside a
    // name would cut the path short when the system opens it.
    return name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace

std::filesystem::path DefaultContentDir() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("ROADHAULER_CONTENT"); dir && *dir) return dir;
    return ROADHAULER_CONTENT_DIR;
}

Resources::Resources(std::filesystem::path imagesFolder, Log& log)
    : folder_(std::move(imagesFolder)), log_(log) {}

const Image* Resources::LoadImage(std::string_view name) {
    auto it = cache_.find(name);
    // The lookup takes the view as it is; a std::string is made only on a first request. A failure
    // is stored as an empty optional, so its warning is logged once until Clear().
    if (it == cache_.end()) it = cache_.emplace(std::string(name), Decode(name)).first;
    return it->second ? &*it->second : nullptr;
}

void Resources::ReleasePixels(const Image& image) {
    auto it = cache_.find(image.name);
    // The address is compared as well as the name, since an image from elsewhere may bear the same
    // name. The entry stays, so LoadImage goes on returning it, now without pixels, and does not
    // decode it again.
    if (it == cache_.end() || !it->second || &*it->second != &image) return;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(it->second->rgba);
}

std::optional<Image> Resources::Decode(std::string_view name) {
    if (!IsPlainName(name)) {
        log_.Warning("Image name '" + std::string(name) + "' is not a plain file name; ignored");
        return std::nullopt;
    }
    const std::filesystem::path file = folder_ / (std::string(name) + ".png");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // A missing image is normal: the element then shows nothing.
        std::error_code ec;
        if (std::filesystem::exists(file, ec))
            log_.Warning("Image '" + file.string() + "' cannot be read");
        return std::nullopt;
    }
    // The extra parentheses keep this from being read as a function declaration.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    std::string reason;
    std::optional<Image> image = DecodeImage(std::string(name), bytes, reason);
    if (!image) log_.Warning("Image '" + file.string() + "' cannot be decoded: " + reason);
    return image;
}

bool ReadImageSize(std::span<const unsigned char> bytes, int& width, int& height) {
    int channels = 0;
    // stb_image takes the length as an int, so the size is tested before the cast.
    return bytes.size() <= size_t(std::numeric_limits<int>::max()) &&
           stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                 &channels);
}

std::string OversizeReason(int width, int height) {
    if (width <= kMaxImageSide && height <= kMaxImageSide) return {};
    return "the image is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels; at most " + std::to_string(kMaxImageSide) + " x " +
           std::to_string(kMaxImageSide) + " is read";
}

// Proportions are not kept: 4000 x 1000 within {512, 0} gives 512 x 1000. A picture smaller than
// its bounds is not enlarged.
PictureBounds KeptSize(int width, int height, PictureBounds bounds) {
    return {bounds.width > 0 ? std::min(width, bounds.width) : width,
            bounds.height > 0 ? std::min(height, bounds.height) : height};
}

std::string ShrunkNote(int width, int height, PictureBounds kept) {
    return "shrunk from " + std::to_string(width) + " x " + std::to_string(height) + " to " +
           std::to_string(kept.width) + " x " + std::to_string(kept.height) +
           " pixels, the size it is drawn at";
}

std::optional<Image> DecodeImage(std::string name, std::span<const unsigned char> bytes,
                                 std::string& reason, PictureBounds bounds, std::string* shrunk) {
    int width = 0;
    int height = 0;
    int channels = 0;
    if (bytes.size() > size_t(std::numeric_limits<int>::max())) {
        reason = "file too large";
        return std::nullopt;
    }
    // The header alone says how much memory the pixels would take; a small file may declare an
    // enormous picture.
    if (ReadImageSize(bytes, width, height)) {
        // An empty answer lets the picture through, and clears whatever `reason` held before.
        reason = OversizeReason(width, height);
        if (!reason.empty()) return std::nullopt;
    }
    // The 4 asks for RGBA whatever the file holds. A header that could not be read above ends up
    // here too, and the loader gives the reason.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                              &channels, 4),
        stbi_image_free);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        reason = why ? why : "file too large";
        return std::nullopt;
    }
    const PictureBounds kept = KeptSize(width, height, bounds);
    Image image{std::move(name), kept.width, kept.height,
                std::vector<uint8_t>(size_t(kept.width) * size_t(kept.height) * 4)};
    if (kept.width == width && kept.height == height) {
        std::copy_n(pixels.get(), image.rgba.size(), image.rgba.begin());
        return image;
    }
    // Filtered in linear light, weighted by alpha, as the GPU's own shrinking would be.
    if (!stbir_resize_uint8_srgb(pixels.get(), width, height, 0, image.rgba.data(), kept.width,
                                 kept.height, 0, 4, 3, 0)) {
        reason = "the image could not be shrunk";
        return std::nullopt;
    }
    // Left untouched when nothing was shrunk, so a caller passes in an empty string and tests it
    // afterwards.
    if (shrunk) *shrunk = ShrunkNote(width, height, kept);
    return image;
}

}  // namespace platform

namespace platform {

std::shared_ptr<Mesh> Resources::LoadMesh(std::string_view name, MeshParser parse) {
    if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
    if (!IsPlainName(name)) return nullptr;
    // The images folder must be given without a trailing slash: the parent of "content/images" is
    // "content", but that of "content/images/" is "content/images".
    const std::filesystem::path file =
        folder_.parent_path() / "models" / (std::string(name) + ".json");
    std::ifstream in(file, std::ios::binary);
    // Unlike a missing image, a missing model is not remembered: the next call looks on disk
    // again.
    if (!in) return nullptr;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::shared_ptr<Mesh> mesh = parse(text, file, name);
    // Reached only if `parse` did not throw, so a bad file leaves no entry. Clear() drops the
    // cache's share alone; objects that hold the mesh keep it.
    meshes_.emplace(std::string(name), mesh);
    return mesh;
}

}  // namespace platform
