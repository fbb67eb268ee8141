#pragma once
// The preference store: the game's saved progress and flags, a map from a key to a string or a
// 32-bit integer. Reads come from memory; a write is on disk before the call returns, or else it
// stays unsaved and is tried again until it is.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

class Log;

class PrefsStore {
  public:
    PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;
    virtual ~PrefsStore() = default;

    // Empty when the key is absent or holds an integer. The reference stays valid until the
    // key is written again.
    virtual const std::string& GetString(std::string_view key) const = 0;
    // defaultValue when the key is absent or holds a string.
    virtual int32_t GetInt(std::string_view key, int32_t defaultValue) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;

    // A key holds one value: writing an integer over a string replaces it, and the reverse.
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void SetInt(std::string_view key, int32_t value) = 0;

    // Every key with its string or number, keys sorted.
    virtual nlohmann::json Dump() const = 0;

    // Writes that have not reached the disk (it is full, another copy of the game holds the
    // file). Each is tried again at the next write and by Poll, and is never reported as saved.
    virtual std::size_t unsavedCount() const { return 0; }
    virtual bool IsSaved(std::string_view /*key*/) const { return true; }
    // Called every frame with a clock in seconds; tries unsaved writes again once a second.
    virtual void Poll(double /*nowSeconds*/) {}
    // Tries unsaved writes again at once (before the game quits).
    virtual void RetryUnsaved() {}

    // Changes with every write and is never the same for two stores, so that a reader may keep
    // what it read for as long as the revision stays the same.
    std::uint64_t revision() const { return revision_; }

  protected:
    // Every write calls it.
    void Changed();

  private:
    std::uint64_t revision_ = 0;
};

// Lives only as long as the object: for tests and for runs that must not touch the player's file.
std::unique_ptr<PrefsStore> MakeMemoryPrefs();

// Never fails: a file that cannot be read is moved aside to "<name>.corrupt-<UTC time>" and a new
// one is started; a file that can be read but not written (a read-only file system) is read and
// played on in memory; if no file can be used at all, the store keeps values in memory for this
// run. Each case is reported once in the log.
std::unique_ptr<PrefsStore> OpenSqlitePrefs(const std::filesystem::path& file, Log& log);

// The browser's store: the page's local storage under the file's name. Never fails, in the same
// ways as OpenSqlitePrefs.
std::unique_ptr<PrefsStore> OpenBrowserPrefs(const std::filesystem::path& file, Log& log);

// The core alone keeps no file: it logs that `file` is not opened and keeps progress in memory.
std::unique_ptr<PrefsStore> OpenHeadlessPrefs(const std::filesystem::path& file, Log& log);

// $XDG_DATA_HOME/roadhauler/prefs.sqlite, else ~/.local/share/roadhauler/prefs.sqlite.
std::filesystem::path DefaultPrefsPath();

}  // namespace platform
