// The browser's progress store: the values as one JSON object in the page's local storage.
// localStorage writes are synchronous, so a value written is kept by the browser before the game
// goes on: a reload, or a tab killed right after a win, keeps it.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <limits>
#include <variant>

#include "platform/base/log.h"
#include "platform/prefs/pref_values.h"
#include "platform/prefs/prefs.h"

namespace platform {

namespace {

// clang-format off
// The stored text under `key`, or null when there is none or storage cannot be reached (a
// private window that refuses it). The caller frees it.
EM_JS(char*, StorageRead, (const char* key), {
    try {
        const text = window.localStorage.getItem(UTF8ToString(key));
        return text === null ? 0 : allocateUTF8(text);
    } catch (e) {
        return 0;
    }
});
// An empty string on success, else why it failed; the caller frees it.
EM_JS(char*, StorageWrite, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return allocateUTF8("");
    } catch (e) {
        return allocateUTF8(String(e && e.message || e));
    }
});
EM_JS(char*, UtcStampText, (), {
    return allocateUTF8(new Date().toISOString().replace(/[-:]/g, "").slice(0, 15) + "Z");
});
// clang-format on

std::string Take(char* text) {
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

// Reads a stored object into `values`; false when it is not the object this store writes.
bool Parse(const std::string& text, PrefValues& values) {
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) return false;
    for (auto& [key, value] : json.items()) {
        if (value.is_string()) {
            values.SetString(key, value.get<std::string>());
        } else if (value.is_number_integer() &&
                   value.get<std::int64_t>() >= std::numeric_limits<int32_t>::min() &&
                   value.get<std::int64_t>() <= std::numeric_limits<int32_t>::max()) {
            values.SetInt(key, value.get<int32_t>());
        } else {
            return false;
        }
    }
    return true;
}

// The values as one JSON object under one key of the page's storage, written whole with each
// value. A write the storage refuses (its quota, a private window) stays unsaved in the store
// that uses this, and is tried again.
class BrowserStorage final : public PrefsDisk {
  public:
    BrowserStorage(std::string key, PrefValues stored)
        : key_(std::move(key)), stored_(std::move(stored)) {}

    std::string Write(std::string_view key, const PrefValues::Value& value) override {
        if (const auto* text = std::get_if<std::string>(&value))
            stored_.SetString(key, *text);
        else
            stored_.SetInt(key, std::get<int32_t>(value));
        return Take(StorageWrite(key_.c_str(), stored_.Dump().dump().c_str()));
    }
    std::string Name() const override { return "Browser storage '" + key_ + "'"; }

  private:
    std::string key_;
    PrefValues stored_;
};

std::unique_ptr<PrefsStore> OpenStorage(std::string key, PrefValues values, Log& log) {
    auto storage = std::make_unique<BrowserStorage>(key, values);
    return MakeDiskPrefs(std::move(values), std::move(storage), log);
}

}  // namespace

std::unique_ptr<PrefsStore> OpenBrowserPrefs(const std::filesystem::path& file, Log& log) {
    std::string key = "roadhauler/" + file.filename().string();
    char* stored = StorageRead(key.c_str());
    if (!stored) return OpenStorage(key, PrefValues(), log);
    std::string text = Take(stored);
    PrefValues values;
    if (Parse(text, values)) return OpenStorage(key, std::move(values), log);
    // Never thrown away: kept under another key, and a fresh store started.
    std::string aside = key + ".corrupt-" + Take(UtcStampText());
    std::string problem = Take(StorageWrite(aside.c_str(), text.c_str()));
    if (problem.empty())
        log.Error("Browser storage '" + key + "' could not be read; kept as '" + aside +
                  "', starting afresh");
    else
        log.Error("Browser storage '" + key + "' could not be read nor kept aside (" + problem +
                  "); starting afresh");
    return OpenStorage(key, PrefValues(), log);
}

}  // namespace platform
