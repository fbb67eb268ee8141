// Saved progress where the build has no file store (the simulator and the tests on the core
// alone): the values live as long as the run, and a file that is asked for is left untouched.
#include "platform/base/log.h"
#include "platform/prefs/prefs.h"

namespace platform {

std::unique_ptr<PrefsStore> OpenSavedPrefs(const std::filesystem::path& file, Log& log) {
    log.Warning("Progress file '" + file.string() +
                "' is not opened: this build keeps progress in memory for the run");
    return MakeMemoryPrefs();
}

}  // namespace platform
