#include "platform/prefs/prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "platform/prefs/pref_values.h"

namespace platform {

const std::string& PrefValues::GetString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return empty_;
    const auto* text = std::get_if<std::string>(&it->second);
    return text ? *text : empty_;
}

int32_t PrefValues::GetInt(std::string_view key, int32_t defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const auto* number = std::get_if<int32_t>(&it->second);
    return number ? *number : defaultValue;
}

bool PrefValues::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
        return true;
    }
    if (auto* text = std::get_if<std::string>(&it->second)) {
        if (*text == value) return false;
        text->assign(value);
    } else {
        it->second = std::string(value);
    }
    return true;
}

bool PrefValues::SetInt(std::string_view key, int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
        return true;
    }
    if (const auto* number = std::get_if<int32_t>(&it->second); number && *number == value)
        return false;
    it->second = value;
    return true;
}

nlohmann::json PrefValues::Dump() const {
    // A json object keeps its keys sorted, whatever order the hash map gives them in.
    nlohmann::json out = nlohmann::json::object();
    for (const auto& entry : values_)
        std::visit([&](const auto& v) { out[entry.first] = v; }, entry.second);
    return out;
}

namespace {
std::atomic<std::uint64_t> lastRevision{0};
}  // namespace

PrefsStore::PrefsStore() : revision_(++lastRevision) {}

void PrefsStore::Changed() {
    revision_ = ++lastRevision;
}

namespace {

class MemoryPrefs final : public PrefsStore {
  public:
    const std::string& GetString(std::string_view key) const override {
        return values_.GetString(key);
    }
    int32_t GetInt(std::string_view key, int32_t defaultValue) const override {
        return values_.GetInt(key, defaultValue);
    }
    bool HasKey(std::string_view key) const override { return values_.Has(key); }
    void SetString(std::string_view key, std::string_view value) override {
        values_.SetString(key, value);
        Changed();
    }
    void SetInt(std::string_view key, int32_t value) override {
        values_.SetInt(key, value);
        Changed();
    }
    nlohmann::json Dump() const override { return values_.Dump(); }

  private:
    PrefValues values_;
};

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // Services and some containers run without HOME; the password database still knows.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return {};
}

}  // namespace

std::unique_ptr<PrefsStore> MakeMemoryPrefs() {
    return std::make_unique<MemoryPrefs>();
}

std::filesystem::path DefaultPrefsPath() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else
        base = HomeFolder() / ".local" / "share";
    return base / "roadhauler" / "prefs.sqlite";
}

}  // namespace platform
