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
// The stored text under `key`, whole (a NUL in it included), or null when there is none or storage
// cannot be reached (a private window that refuses it). The caller frees it.
EM_JS(char*, StorageRead, (const char* key, int* length), {
    try {
        const text = window.localStorage.getItem(UTF8ToString(key));
        if (text === null) return 0;
        const size = lengthBytesUTF8(text) + 1;
        const copy = _malloc(size);
        stringToUTF8(text, copy, size);
        HEAP32[length >> 2] = size - 1;
        return copy;
    } catch (e) {
        return 0;
    }
});
// Sets one value of the object stored under `key` to `value` (JSON), against what is stored now:
// another tab may have written other values since this one read them. An empty string on
// success, else why it failed; the caller frees it.
EM_JS(char*, StorageWriteOne, (const char* key, const char* name, const char* value), {
    try {
        const storeKey = UTF8ToString(key);
        let stored = null;
        try {
            stored = JSON.parse(window.localStorage.getItem(storeKey));
        } catch (e) {}
        if (stored === null || typeof stored !== "object" || Array.isArray(stored)) stored = {};
        stored[UTF8ToString(name)] = JSON.parse(UTF8ToString(value));
        window.localStorage.setItem(storeKey, JSON.stringify(stored));
        return allocateUTF8("");
    } catch (e) {
        return allocateUTF8(String(e && e.message || e));
    }
});
// Moves the value under `key` to `aside`, whatever it holds, so that it is kept once and the
// next start finds a fresh store. An empty string on success, else why it failed.
EM_JS(char*, StorageMoveAside, (const char* key, const char* aside), {
    try {
        const storage = window.localStorage;
        storage.setItem(UTF8ToString(aside), storage.getItem(UTF8ToString(key)));
        storage.removeItem(UTF8ToString(key));
        return allocateUTF8("");
    } catch (e) {
        return allocateUTF8(String(e && e.message || e));
    }
});
// Notes each write of another tab to `key`; TakeOutsideWrite tells whether one came since.
EM_JS(void, FollowOutsideWrites, (const char* key), {
    const storeKey = UTF8ToString(key);
    Module.roadhaulerOutsideWrite = false;
    window.addEventListener("storage", (event) => {
        if (event.key === storeKey || event.key === null) Module.roadhaulerOutsideWrite = true;
    });
});
EM_JS(int, TakeOutsideWrite, (), {
    const came = Module.roadhaulerOutsideWrite;
    Module.roadhaulerOutsideWrite = false;
    return came ? 1 : 0;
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

// The stored text under `key`; false when there is none.
bool ReadStored(const std::string& key, std::string& text) {
    int length = 0;
    char* stored = StorageRead(key.c_str(), &length);
    if (!stored) return false;
    text.assign(stored, std::size_t(length));
    std::free(stored);
    return true;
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

// The values as one JSON object under one key of the page's storage. Each write changes its one
// value in what is stored now, and the other tabs' writes are read back as they come, so two
// tabs of the game keep each other's progress. A write the storage refuses (its quota, a private
// window) stays unsaved in the store that uses this, and is tried again.
class BrowserStorage final : public PrefsDisk {
  public:
    explicit BrowserStorage(std::string key) : key_(std::move(key)) {
        FollowOutsideWrites(key_.c_str());
    }

    std::string Write(std::string_view key, const PrefValues::Value& value) override {
        const std::string name(key);
        const std::string json =
            std::visit([](const auto& v) { return nlohmann::json(v).dump(); }, value);
        return Take(StorageWriteOne(key_.c_str(), name.c_str(), json.c_str()));
    }
    bool ReadOutsideWrites(PrefValues& stored) override {
        std::string text;
        return TakeOutsideWrite() && ReadStored(key_, text) && Parse(text, stored);
    }
    std::string Name() const override { return "Browser storage '" + key_ + "'"; }

  private:
    std::string key_;
};

std::unique_ptr<PrefsStore> OpenStorage(std::string key, PrefValues values, Log& log) {
    return MakeDiskPrefs(std::move(values), std::make_unique<BrowserStorage>(std::move(key)), log);
}

}  // namespace

std::unique_ptr<PrefsStore> OpenBrowserPrefs(const std::filesystem::path& file, Log& log) {
    std::string key = "roadhauler/" + file.filename().string();
    std::string text;
    if (!ReadStored(key, text)) return OpenStorage(key, PrefValues(), log);
    PrefValues values;
    if (Parse(text, values)) return OpenStorage(key, std::move(values), log);
    // Never thrown away: moved whole to another key, and a fresh store started.
    std::string aside = key + ".corrupt-" + Take(UtcStampText());
    std::string problem = Take(StorageMoveAside(key.c_str(), aside.c_str()));
    if (problem.empty())
        log.Error("Browser storage '" + key + "' could not be read; kept as '" + aside +
                  "', starting afresh");
    else
        log.Error("Browser storage '" + key + "' could not be read nor kept aside (" + problem +
                  "); starting afresh");
    return OpenStorage(key, PrefValues(), log);
}

}  // namespace platform
