// Saved progress on the core alone (the simulator and the tests): the values live as long as the
// run, and a file that is asked for is left untouched.
#include "platform/base/log.h"
#include "platform/prefs/prefs.h"

namespace platform {

std::unique_ptr<PrefsStore> OpenHeadlessPrefs(const std::filesystem::path& file, Log& log) {
    log.Warning("Progress file '" + file.string() +
                "' is not opened: this build keeps progress in memory for the run");
    return MakeMemoryPrefs();
}

}  // namespace platform
