#pragma once
// The preference store: the game's saved progress and flags, a map from a key to a string or a
// 32-bit integer. Reads come from memory; a write is on disk before the call returns.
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
// one is started; if no file can be used at all, the store keeps values in memory for this run.
// Both cases are reported in the log.
std::unique_ptr<PrefsStore> OpenSqlitePrefs(const std::filesystem::path& file, Log& log);

// The store the build keeps progress in, named by `file`: the desktop's is the SQLite file there
// (OpenSqlitePrefs), the browser's lives in its local storage under the file's name. Never
// fails, in the same ways as OpenSqlitePrefs.
std::unique_ptr<PrefsStore> OpenSavedPrefs(const std::filesystem::path& file, Log& log);

// $XDG_DATA_HOME/roadhauler/prefs.sqlite, else ~/.local/share/roadhauler/prefs.sqlite.
std::filesystem::path DefaultPrefsPath();

}  // namespace platform
