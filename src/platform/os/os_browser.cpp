// In the browser the opener is a new tab, and a file the game saves is offered as a download;
// a page starts no programs.
#include <emscripten/emscripten.h>

#include "platform/os/files.h"
#include "platform/os/os.h"

namespace platform::os {

std::future<int> OpenUrlInNewTab(const std::string& url) {
    int status = -1;
    if (IsOpenableUrl(url))
        // A blocked pop-up gives no window: the address was not opened.
        status = EM_ASM_INT({ return window.open(UTF8ToString($0), "_blank", "noopener") ? 0 : 1; },
                            url.c_str());
    std::promise<int> done;
    done.set_value(status);
    return done.get_future();
}

}  // namespace platform::os

namespace platform {

// clang-format off
EM_JS(void, DownloadBytes, (const char* name, const std::uint8_t* bytes, int size), {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([HEAPU8.slice(bytes, bytes + size)]));
    link.download = UTF8ToString(name);
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
});
// clang-format on

void OfferDownload(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    DownloadBytes(path.filename().c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace platform
