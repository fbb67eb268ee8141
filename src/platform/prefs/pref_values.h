#pragma once
// The in-memory side shared by every store backend.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <version>

#include <nlohmann/json.hpp>

// Components read hundreds of keys a frame, so a lookup by string_view must not build a string.
static_assert(__cpp_lib_generic_unordered_lookup >= 201811L);

namespace platform {

struct PrefKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

class PrefValues {
  public:
    using Value = std::variant<std::string, int32_t>;

    const std::string& GetString(std::string_view key) const;
    int32_t GetInt(std::string_view key, int32_t defaultValue) const;
    bool Has(std::string_view key) const { return values_.contains(key); }
    const Value* Find(std::string_view key) const {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : &it->second;
    }

    // Both return false when the key already held this very value, so the caller may skip the disk.
    bool SetString(std::string_view key, std::string_view value);
    bool SetInt(std::string_view key, int32_t value);

    nlohmann::json Dump() const;
    // Takes every value of `other` but those of the keys `keep` says to keep; true when any
    // value changed.
    bool Merge(const PrefValues& other, const std::function<bool(std::string_view)>& keep);

  private:
    std::unordered_map<std::string, Value, PrefKeyHash, std::equal_to<>> values_;
    const std::string empty_;
};

class Log;
class PrefsStore;

// Where a store's values are kept between runs: a file, the browser's storage.
class PrefsDisk {
  public:
    virtual ~PrefsDisk() = default;
    // Empty once the value is safely kept; else why it is not.
    virtual std::string Write(std::string_view key, const PrefValues::Value& value) = 0;
    // The place, for log lines: "Progress file '/home/a/prefs.sqlite'".
    virtual std::string Name() const = 0;
    // Where another writer shares the place (a second tab): true, with every value stored now in
    // `stored`, when it wrote since the last call.
    virtual bool ReadOutsideWrites(PrefValues& /*stored*/) { return false; }
};

// Reads from `loaded`; every write goes to `disk`, and one that fails stays unsaved until a
// later attempt gets it there.
std::unique_ptr<PrefsStore> MakeDiskPrefs(PrefValues loaded, std::unique_ptr<PrefsDisk> disk,
                                          Log& log);
// Starts from `loaded` and keeps later writes in memory only.
std::unique_ptr<PrefsStore> MakeMemoryPrefs(PrefValues loaded);

}  // namespace platform
