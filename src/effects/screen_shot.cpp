/*
 * When S goes down, Update starts a coroutine that waits for the drawn frame, reads the whole
 * screen into an image, encodes it as PNG and writes it to one fixed path. A failed write is only
 * logged.
 */
#include "effects/screen_shot.h"

#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/os/files.h"
#include "platform/render/screen_capture.h"

namespace effects {

using namespace platform;

void screen_shot::Update() {
    if (Input::GetKeyDown(KeyCode::S)) StartCoroutine(save_screen());
}

Routine screen_shot::save_screen() {
    // The pixels are only complete once the frame has been drawn.
    co_await WaitForEndOfFrame{};
    int width = Screen::width();
    int height = Screen::height();
    std::vector<std::uint8_t> bytes;
    {
        // The inner block frees the image before the write; only the encoded bytes outlive it.
        RgbImage image(width, height);
        image.ReadPixels(Rect{0, 0, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
        image.Apply();
        bytes = image.EncodeToPNG();
    }
    std::string path = Application::persistentDataPath().string() + "/../SavedScreen.png";
    if (std::string error = WriteNewFile(path, bytes); !error.empty()) Debug::LogError(error);
}

void screen_shot::Describe(platform::ClassBuilder<screen_shot>&) {}

}  // namespace effects
