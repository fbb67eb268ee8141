/*
 * Holds preference values in memory and, for a disk-backed store, pushes each changed key on to a
 * PrefsDisk. Reads are answered from a PrefValues map. A write updates that map first, then moves
 * the store's revision, and in the disk store then tries to save every key still marked unsaved.
 * Poll supplies the clock for timed retries and merges in values another writer has stored. The
 * end of the file builds the stores and works out the default file path.
 */
#include "platform/prefs/prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <unordered_set>

#include "platform/base/log.h"
#include "platform/prefs/pref_values.h"

namespace platform {

const std::string& PrefValues::GetString(std::string_view key) const {
    auto it = values_.find(key);
    // Returns a member rather than a temporary, so the reference outlives the call.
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

// A change of type counts as a change: the text "5" over the integer 5 returns true.
bool PrefValues::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
        return true;
    }
    if (auto* text = std::get_if<std::string>(&it->second)) {
        if (*text == value) return false;
        // Rewrites the string held in the map, so a reference obtained earlier from GetString now
        // shows the new text.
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

// Keys that `other` lacks stay as they are, so a merge adds and replaces but never removes. Going
// through the setters means equal values do not count as a change.
bool PrefValues::Merge(const PrefValues& other, const std::function<bool(std::string_view)>& keep) {
    bool changed = false;
    for (const auto& [key, value] : other.values_) {
        if (keep(key)) continue;
        if (const auto* text = std::get_if<std::string>(&value))
            changed |= SetString(key, *text);
        else
            changed |= SetInt(key, std::get<int32_t>(value));
    }
    return changed;
}

namespace {
// One counter for all stores, atomic so that stores used on different threads still draw different
// numbers. If store A opens with 1 and store B with 2, the next write to A gives it 3.
std::atomic<std::uint64_t> lastRevision{0};
}  // namespace

PrefsStore::PrefsStore() : revision_(++lastRevision) {}

void PrefsStore::Changed() {
    revision_ = ++lastRevision;
}

namespace {

// Moves the revision on every write, even one that repeats the stored value.
class MemoryPrefs final : public PrefsStore {
  public:
    explicit MemoryPrefs(PrefValues values) : values_(std::move(values)) {}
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

// A retry of a write that failed waits this long after the previous attempt, so that a full disk
// or a locked file costs one attempt a second at most.
constexpr double kRetrySeconds = 1.0;

// Every key in `unsaved_` is also in `values_`: a key is marked only after it was set there, and
// nothing removes values. SaveUnsaved relies on this when it dereferences Find.
class DiskPrefs final : public PrefsStore {
  public:
    DiskPrefs(PrefValues values, std::unique_ptr<PrefsDisk> disk, Log& log)
        : values_(std::move(values)), disk_(std::move(disk)), log_(log) {}

    const std::string& GetString(std::string_view key) const override {
        return values_.GetString(key);
    }
    int32_t GetInt(std::string_view key, int32_t defaultValue) const override {
        return values_.GetInt(key, defaultValue);
    }
    bool HasKey(std::string_view key) const override { return values_.Has(key); }
    nlohmann::json Dump() const override { return values_.Dump(); }

    void SetString(std::string_view key, std::string_view value) override {
        // Only the key is queued, so several writes during a failure cost one disk write, of the
        // latest value. Repeating a value adds no key, but one still waiting from before stays
        // queued.
        if (values_.SetString(key, value)) unsaved_.emplace(key);
        Changed();
        // Tries at once, without the wait that Poll keeps between retries.
        SaveUnsaved();
    }
    void SetInt(std::string_view key, int32_t value) override {
        if (values_.SetInt(key, value)) unsaved_.emplace(key);
        Changed();
        SaveUnsaved();
    }

    std::size_t unsavedCount() const override { return unsaved_.size(); }
    bool IsSaved(std::string_view key) const override { return !unsaved_.contains(key); }
    void Poll(double nowSeconds) override {
        // Set before anything else because SaveUnsaved stamps its attempt with this clock.
        now_ = nowSeconds;
        // Another writer's values, but never over a write of ours that is not saved yet.
        PrefValues outside;
        // ReadOutsideWrites must run first, as it fills `outside`. The revision moves only if the
        // merge changed a value.
        if (disk_->ReadOutsideWrites(outside) &&
            values_.Merge(outside, [&](std::string_view key) { return unsaved_.contains(key); }))
            Changed();
        // After an attempt at 5.0 s, a poll at 5.5 s does nothing and one at 6.0 s tries again.
        if (!unsaved_.empty() && now_ - lastAttempt_ >= kRetrySeconds) SaveUnsaved();
    }
    void RetryUnsaved() override { SaveUnsaved(); }

  private:
    // Stops at the first failure: the rest would most likely fail the same way, each after the
    // disk's own wait.
    void SaveUnsaved() {
        // The time is that of the last Poll, so an attempt made by a write between two polls also
        // postpones the next timed retry.
        lastAttempt_ = now_;
        while (!unsaved_.empty()) {
            auto it = unsaved_.begin();
            const std::string problem = disk_->Write(*it, *values_.Find(*it));
            if (!problem.empty()) {
                // Once for a stretch of failures, however many keys and retries it spans.
                if (!reporting_)
                    log_.Error(disk_->Name() + ": could not save '" + *it + "': " + problem +
                               "; trying again");
                reporting_ = true;
                return;
            }
            // Erased only after the disk took the value, so a failure leaves this key and the
            // remaining ones queued.
            unsaved_.erase(it);
        }
        if (reporting_) log_.Info(disk_->Name() + ": every unsaved write is saved now");
        reporting_ = false;
    }

    using KeySet = std::unordered_set<std::string, PrefKeyHash, std::equal_to<>>;
    PrefValues values_;
    std::unique_ptr<PrefsDisk> disk_;
    Log& log_;
    // Unordered: waiting keys reach the disk in no particular sequence, not in the order they were
    // written.
    KeySet unsaved_;
    bool reporting_ = false;  // a failure is in the log and no success since
    double now_ = 0;
    double lastAttempt_ = 0;
};

// Empty when neither source knows a home, which makes the default path below relative to the
// working directory.
std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // Services and some containers run without HOME; the password database still knows.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return {};
}

}  // namespace

std::unique_ptr<PrefsStore> MakeMemoryPrefs() {
    return MakeMemoryPrefs(PrefValues());
}

std::unique_ptr<PrefsStore> MakeMemoryPrefs(PrefValues loaded) {
    return std::make_unique<MemoryPrefs>(std::move(loaded));
}

std::unique_ptr<PrefsStore> MakeDiskPrefs(PrefValues loaded, std::unique_ptr<PrefsDisk> disk,
                                          Log& log) {
    return std::make_unique<DiskPrefs>(std::move(loaded), std::move(disk), log);
}

std::filesystem::path DefaultPrefsPath() {
    std::filesystem::path base;
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else
        base = HomeFolder() / ".local" / "share";
    return base / "roadhauler" / "prefs.sqlite";
}

}  // namespace platform
