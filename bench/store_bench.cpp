// The progress store: reads served from memory against the same reads done as one SQLite query
// each, and a write that is committed to the file before it returns.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/prefs/prefs.h"
#include "support/temp_files.h"

namespace {

// The keys that the level-select and level scenes read every frame, with a player's progress.
std::vector<std::string> ProgressKeys() {
    std::vector<std::string> keys;
    for (int n = 2; n <= 16; ++n) keys.push_back("level" + std::to_string(n));
    for (int n = 1; n <= 16; ++n) keys.push_back("level" + std::to_string(n) + "star");
    return keys;
}

// A progress file of its own in the temporary folder, removed afterwards.
class ProgressFile {
  public:
    ProgressFile() : folder_("bench") {
        store = platform::OpenSqlitePrefs(path(), log);
        for (const std::string& key : ProgressKeys())
            store->SetString(key, key.ends_with("star") ? "2" : "unlocked");
    }
    ~ProgressFile() { store.reset(); }
    std::filesystem::path path() const { return folder_.path() / "prefs.sqlite"; }

    platform::Log log;
    std::unique_ptr<platform::PrefsStore> store;

  private:
    testing_support::TempFolder folder_;
};

void StoreReadCached(benchmark::State& state) {
    ProgressFile file;
    const std::vector<std::string> keys = ProgressKeys();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(file.store->GetString(keys[i]));
        if (++i == keys.size()) i = 0;
    }
}
BENCHMARK(StoreReadCached);

// What a store without the memory side would do: one prepared query stepped per read.
void StoreReadNaive(benchmark::State& state) {
    ProgressFile file;
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    if (sqlite3_open_v2(file.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &query, nullptr) !=
            SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    const std::vector<std::string> keys = ProgressKeys();
    std::size_t i = 0;
    for (auto _ : state) {
        sqlite3_bind_text(query, 1, keys[i].data(), int(keys[i].size()), SQLITE_STATIC);
        std::string value;
        if (sqlite3_step(query) == SQLITE_ROW)
            value.assign(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)),
                         sqlite3_column_bytes(query, 0));
        sqlite3_reset(query);
        benchmark::DoNotOptimize(value);
        if (++i == keys.size()) i = 0;
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
}
BENCHMARK(StoreReadNaive);

void StoreWriteCommitted(benchmark::State& state) {
    ProgressFile file;
    // A new value every time: writing the value a key already holds does not touch the file.
    int32_t attempt = 1;
    for (auto _ : state) file.store->SetInt("carpmak", ++attempt);
    if (!file.log.Lines().empty()) state.SkipWithError(file.log.Lines().front().text.c_str());
}
BENCHMARK(StoreWriteCommitted);

}  // namespace
