/*
 * Checks the preference stores through their common interface: one in memory, one in an SQLite
 * file, and one over a pluggable disk that the tests replace with fakes. A shared list of writes
 * is played into a store and then compared key by key and as a whole dump, so that memory and
 * SQLite must agree. The SQLite tests go on to damage, lock, share or forbid the file, and then
 * look at three things: the values still readable, what was logged, and what lies in the folder.
 * Closing a store before its file is opened again matters throughout, because a second opening
 * with a new log shows what really reached the disk. The fake disks do without files, so failed
 * writes, retries and two writers can be stepped through with made-up times passed to Poll.
 */
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <utility>
#include <variant>

#include "platform/base/log.h"
#include "platform/prefs/pref_values.h"
#include "support/temp_files.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// One single line must have exactly this level and hold every fragment; fragments spread over two
// lines do not count. An empty fragment list matches the first line of that level.
bool Logged(const Log& log, LogLevel level, std::initializer_list<std::string> fragments) {
    for (const LogLine& line : log.Lines()) {
        if (line.level != level) continue;
        bool all = true;
        for (const std::string& fragment : fragments)
            all = all && line.text.find(fragment) != std::string::npos;
        if (all) return true;
    }
    return false;
}

// Looks at the folder itself, not its subfolders, and matches anywhere in the file name. The order
// is whatever the file system gives, so callers must not rely on it.
std::vector<fs::path> Entries(const fs::path& folder, std::string_view containing) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(containing) != std::string::npos)
            out.push_back(entry.path());
    return out;
}

// The database files moved aside, without their journals.
std::vector<fs::path> MovedAside(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const fs::path& file : Entries(folder, ".corrupt-")) {
        const std::string name = file.filename().string();
        // A moved journal is named after the moved database with "-wal" added, so it contains
        // ".corrupt-" too. Without this check one bad file with its journal would count as two.
        if (!name.ends_with("-wal") && !name.ends_with("-shm")) out.push_back(file);
    }
    return out;
}

// The alternative held by the variant picks the setter: "3" goes in as text and 3 as a number, and
// the two must stay distinct.
struct Write {
    std::string key;
    std::variant<std::string, int32_t> value;
};

// Overwrites within one key, also from one type to the other, and keys that would break SQL
// built from text.
const std::vector<Write> kWrites = {
    {"level2", "unlocked"},
    {"level7star", "3"},
    {"level7star", "1"},
    {"yazi", "Çağrı Öztürk"},
    {"carpmak", 1},
    {"carpmak", 2},
    {"low", std::numeric_limits<int32_t>::min()},
    {"high", std::numeric_limits<int32_t>::max()},
    {"zero", 0},
    {"empty", ""},
    {"it's \"quoted\"; DROP TABLE prefs; --", "still here"},
    {"dil", 5},
    {"dil", "eng"},
    {"carxx", "2"},
    {"carxx", 2},
};

// The writes are played in list order, and ExpectAllWritten relies on that: "carxx" gets the text
// "2" and then the number 2, so the number must win.
void WriteAll(PrefsStore& store) {
    for (const Write& write : kWrites) {
        if (const auto* text = std::get_if<std::string>(&write.value))
            store.SetString(write.key, *text);
        else
            store.SetInt(write.key, std::get<int32_t>(write.value));
    }
    // A default string_view has a null data pointer as well as length zero. It must still be
    // stored as empty text, which the dump shows as "blank" with "", and not be dropped or turned
    // into a null.
    store.SetString("blank", std::string_view());
}

// Expects exactly the state WriteAll leaves. Single reads cover defaults and type mismatches; the
// dump then proves that nothing else is in the store.
void ExpectAllWritten(const PrefsStore& store) {
    struct Read {
        std::string key;
        bool has;
        std::string text;
        int32_t number;  // as read with the default 99
    };
    // A value is never converted on reading. "level7star" holds the text "1", yet GetInt gives the
    // default 99; "carpmak" holds the number 2, yet GetString gives an empty string. HasKey is
    // true in both cases, so it is what tells "empty" from the absent "level3".
    const Read reads[] = {
        {"level2", true, "unlocked", 99},
        {"level7star", true, "1", 99},
        {"carpmak", true, "", 2},
        {"low", true, "", std::numeric_limits<int32_t>::min()},
        {"zero", true, "", 0},
        {"empty", true, "", 99},
        {"dil", true, "eng", 99},
        {"carxx", true, "", 2},
        {"level3", false, "", 99},
        {"", false, "", 99},
    };
    for (const Read& read : reads) {
        SCOPED_TRACE(read.key);
        EXPECT_EQ(store.HasKey(read.key), read.has);
        EXPECT_EQ(store.GetString(read.key), read.text);
        EXPECT_EQ(store.GetInt(read.key, 99), read.number);
    }
    // The comparison sees types as well, so "carxx" must be 2 and not "2". It runs after the reads
    // above, so it would also catch a read that created the absent keys "level3" or "".
    EXPECT_EQ(store.Dump(), json({
                                {"blank", ""},
                                {"carpmak", 2},
                                {"carxx", 2},
                                {"dil", "eng"},
                                {"empty", ""},
                                {"high", std::numeric_limits<int32_t>::max()},
                                {"it's \"quoted\"; DROP TABLE prefs; --", "still here"},
                                {"level2", "unlocked"},
                                {"level7star", "1"},
                                {"low", std::numeric_limits<int32_t>::min()},
                                {"yazi", "Çağrı Öztürk"},
                                {"zero", 0},
                            }));
}

// The open function has the signature of OpenSqlitePrefs, so that one can be passed directly; the
// memory backend takes the path and log and ignores them.
struct Backend {
    const char* name;
    std::function<std::unique_ptr<PrefsStore>(const fs::path&, Log&)> open;
};

class PrefsStores : public testing::TestWithParam<Backend> {};

TEST_P(PrefsStores, ReadBackEveryWriteWithDefaultsForAbsentAndMismatchedKeys) {
    TempFolder folder;
    Log log;
    auto store = GetParam().open(folder.path() / "prefs.sqlite", log);
    EXPECT_EQ(store->Dump(), json::object());
    WriteAll(*store);
    ExpectAllWritten(*store);
    // Reading with a default or with the wrong type is ordinary use and must not be logged.
    EXPECT_TRUE(log.Lines().empty());
}

// Revisions let a reader notice a change by comparing numbers, so even writing an equal value must
// give a new one.
TEST_P(PrefsStores, EveryWriteChangesTheRevisionAndNoTwoStoresShareOne) {
    TempFolder folder;
    Log log;
    auto store = GetParam().open(folder.path() / "prefs.sqlite", log);
    auto other = MakeMemoryPrefs();
    // Seeded with the starting revisions of both stores, so a later insert fails if a write
    // repeats an earlier number of its own store or takes the one held by the other.
    std::set<std::uint64_t> seen = {store->revision(), other->revision()};
    const std::function<void()> writes[] = {
        [&] { store->SetString("level2", "unlocked"); },
        [&] { store->SetString("level2", "unlocked"); },  // the same value again
        [&] { store->SetInt("carpmak", 3); },
        [&] { store->SetInt("level2", 0); },  // a number over a string
    };
    for (const auto& write : writes) {
        write();
        EXPECT_TRUE(seen.insert(store->revision()).second);
    }
    store->GetString("level2");
    store->HasKey("carpmak");
    // The last element of the set is its largest, so this also requires the final write to have
    // produced the highest revision seen.
    EXPECT_EQ(*seen.rbegin(), store->revision()) << "reads leave it";
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsStores,
                         testing::Values(Backend{"Memory", [](const fs::path&,
                                                              Log&) { return MakeMemoryPrefs(); }},
                                         Backend{"Sqlite", OpenSqlitePrefs}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsSqlite, ANewStoreObjectReadsBackEverythingFromTheFile) {
    TempFolder folder;
    // None of the three parent folders exists, so opening has to create them.
    const fs::path file = folder.path() / "not" / "yet" / "there" / "prefs.sqlite";
    Log log;
    // The temporary store lives until the end of this statement, so it is closed before the next
    // line opens the file again.
    WriteAll(*OpenSqlitePrefs(file, log));
    ExpectAllWritten(*OpenSqlitePrefs(file, log));
    EXPECT_TRUE(log.Lines().empty());
}

struct ChildEnd {
    const char* name;
    bool killed;
};

class PrefsSqliteChild : public testing::TestWithParam<ChildEnd> {};

// The child reads what the parent saved, writes two keys, and either closes properly or is killed.
// Both endings must leave the same file, so a completed write may not depend on the store being
// closed.
TEST_P(PrefsSqliteChild, SharesTheFileWithTheParent) {
    TempFolder folder;
    const fs::path file = folder.path() / "prefs.sqlite";
    {
        Log log;
        auto store = OpenSqlitePrefs(file, log);
        store->SetString("level2", "unlocked");
        store->SetInt("carpmak", 4);
    }
    // The parent's connection is closed first: SQLite's locks must not be carried over a fork.
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        Log log;
        auto store = OpenSqlitePrefs(file, log);
        // A failed expectation in the child would not reach the parent's test result, so the child
        // reports through its exit code: 3 for a wrong start, 0 for success.
        if (store->GetString("level2") != "unlocked" || store->GetInt("carpmak", 0) != 4 ||
            !log.Lines().empty())
            _exit(3);
        store->SetInt("carpmak", 5);
        store->SetString("level3", "unlocked");
        // SIGKILL cannot be caught, so no destructor runs and the store gets no chance to write
        // anything out late.
        if (GetParam().killed) raise(SIGKILL);
        // _exit runs no destructors, so the store has to be closed by hand. Skipping them also
        // keeps the child from destroying its copy of the folder object while the parent still
        // needs the folder.
        store.reset();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (GetParam().killed) {
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exit code " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
    } else {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    // The log is new, because leftovers of a killed writer must be taken up without any message.
    Log log;
    EXPECT_EQ(OpenSqlitePrefs(file, log)->Dump(),
              json({{"carpmak", 5}, {"level2", "unlocked"}, {"level3", "unlocked"}}));
    EXPECT_TRUE(log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsSqliteChild,
                         testing::Values(ChildEnd{"Exits", false}, ChildEnd{"IsKilled", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Appends whole copies of the seed until there are at least 4096 bytes: "x" gives exactly 4096,
// and the 15 characters of "not a database " give 274 copies, or 4110. An empty seed would loop
// forever.
std::string Garbage(std::string_view seed) {
    std::string out;
    while (out.size() < 4096) out += seed;
    return out;
}

// The bytes of a database made with plain SQLite in the given scratch file.
std::string Database(const fs::path& scratch, const char* sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(scratch.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closed before the file is read, so that the bytes returned are those of a finished database.
    sqlite3_close(db);
    return ReadBytes(scratch);
}

// A real store spanning several pages, cut in half as an interrupted copy would leave it.
std::string TruncatedStore(const fs::path& scratch) {
    {
        // The inner scope closes the store before its file is read. With 300 values of 4096 bytes
        // each, over a megabyte has been written by then.
        Log log;
        auto store = OpenSqlitePrefs(scratch, log);
        for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), Garbage("x"));
    }
    std::string bytes = ReadBytes(scratch);
    // The first half still starts with a valid SQLite header, so unlike plain garbage this file
    // looks like a database until its missing pages are noticed.
    bytes.resize(bytes.size() / 2);
    return bytes;
}

std::string GarbageFile(const fs::path&) {
    return Garbage("not a database ");
}

// A perfectly valid database, but with neither a prefs table nor an application id. Being readable
// by SQLite is not enough to be accepted.
std::string OtherProgramsDatabase(const fs::path& scratch) {
    return Database(scratch, "CREATE TABLE scores (name TEXT, points INTEGER)");
}

// Here the table is called prefs and an application id is set, and the file is still expected to
// be moved aside instead of being used or altered.
std::string OurMarkOtherLayout(const fs::path& scratch) {
    return Database(scratch,
                    "CREATE TABLE prefs (key TEXT PRIMARY KEY, value TEXT);"
                    "PRAGMA application_id = 1380469840");
}

// The function returns the bytes of the bad file and may use the scratch path to build them; the
// test itself puts them in place.
struct BadFile {
    const char* name;
    std::function<std::string(const fs::path& scratch)> bytes;
    bool withJournal;  // as a crash would leave it
};

class PrefsSqliteBadFile : public testing::TestWithParam<BadFile> {};

TEST_P(PrefsSqliteBadFile, IsMovedAsideUntouchedAndAFreshStoreTakesItsPlace) {
    TempFolder folder;
    const fs::path file = folder.path() / "prefs.sqlite";
    // The scratch file stays in the same folder, but its name lacks ".corrupt-", so MovedAside
    // does not count it.
    const std::string original = GetParam().bytes(folder.path() / "scratch.sqlite");
    const std::string journal = Garbage("stale journal ");
    WriteBytes(file, original);
    // A journal left behind would sit beside the fresh database, to which it does not belong. It
    // has to move along with its own file.
    if (GetParam().withJournal) WriteBytes(folder.path() / "prefs.sqlite-wal", journal);

    Log log;
    {
        auto store = OpenSqlitePrefs(file, log);
        EXPECT_EQ(store->Dump(), json::object());
        store->SetString("level2", "unlocked");
    }
    const auto aside = MovedAside(folder.path());
    // Stops the test here if the count is wrong, since the next line takes the first element.
    ASSERT_EQ(aside.size(), 1u);
    const fs::path& moved = aside[0];
    // Compared byte for byte: the attempt to open the file must not have changed it, so that its
    // content can still be rescued.
    EXPECT_EQ(ReadBytes(moved), original);
    if (GetParam().withJournal) {
        EXPECT_EQ(ReadBytes(moved.string() + "-wal"), journal);
    }
    // The warning has to name both the old and the new place, so that a reader of the log can find
    // the file.
    EXPECT_TRUE(Logged(log, LogLevel::Warning, {file.string(), moved.string()}))
        << (log.Lines().empty() ? "" : log.Lines().back().text);

    Log again;
    // A second opening finds a good store and says nothing, so the file is not moved aside again
    // on each start.
    EXPECT_EQ(OpenSqlitePrefs(file, again)->GetString("level2"), "unlocked");
    EXPECT_TRUE(again.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, PrefsSqliteBadFile,
    testing::Values(BadFile{"Garbage", GarbageFile, true},
                    BadFile{"Truncated", TruncatedStore, true},
                    BadFile{"OtherProgramsDatabase", OtherProgramsDatabase, false},
                    BadFile{"OurMarkButOtherLayout", OurMarkOtherLayout, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Three different bad files appear at the same path in turn. Each must be moved to a name of its
// own, or a later one would overwrite an earlier one.
TEST(PrefsSqlite, EveryUnreadableFileIsKept) {
    TempFolder folder;
    const fs::path file = folder.path() / "prefs.sqlite";
    const std::set<std::string> originals = {Garbage("first "), Garbage("second "),
                                             Garbage("third ")};
    for (const std::string& bytes : originals) {
        // From the second round on, this replaces the fresh store that the previous round left at
        // the path.
        WriteBytes(file, bytes);
        Log log;
        OpenSqlitePrefs(file, log);
    }
    std::set<std::string> kept;
    for (const fs::path& aside : MovedAside(folder.path())) kept.insert(ReadBytes(aside));
    // Comparing sets of contents makes the order of the folder listing and the chosen names
    // irrelevant.
    EXPECT_EQ(kept, originals);
}

// The function prepares the folder and returns a path at which no database can be opened.
struct Unusable {
    const char* name;
    std::function<fs::path(const fs::path& folder)> make;
};

class PrefsSqliteUnusable : public testing::TestWithParam<Unusable> {};

// The caller still gets a working store and never a null pointer, so the game can go on; the error
// in the log is the only sign that nothing will be kept.
TEST_P(PrefsSqliteUnusable, FallsBackToMemoryWithAnError) {
    TempFolder folder;
    const fs::path file = GetParam().make(folder.path());
    Log log;
    auto store = OpenSqlitePrefs(file, log);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(Logged(log, LogLevel::Error, {file.string()}));
    store->SetInt("carpmak", 3);
    EXPECT_EQ(store->GetInt("carpmak", 1), 3);
    // Nothing about the location says the file is bad, so nothing is moved.
    EXPECT_TRUE(Entries(folder.path(), ".corrupt-").empty());
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsSqliteUnusable,
                         testing::Values(Unusable{"FolderIsAFile",
                                                  [](const fs::path& folder) {
                                                      // With "data" being a file, the parent folder of the
                                                      // database can neither exist nor be created.
                                                      WriteBytes(folder / "data", "x");
                                                      return folder / "data" / "prefs.sqlite";
                                                  }},
                                         Unusable{"FileIsAFolder",
                                                  [](const fs::path& folder) {
                                                      fs::create_directory(folder / "prefs.sqlite");
                                                      return folder / "prefs.sqlite";
                                                  }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsSqlite, AWriteBlockedByAnotherCopyOfTheGameIsRetriedUntilItIsOnDisk) {
    TempFolder folder;
    const fs::path file = folder.path() / "prefs.sqlite";
    Log log;
    auto store = OpenSqlitePrefs(file, log);

    // Another copy of the game holding the write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything, so the store's next
    // write is refused and the later ROLLBACK leaves no trace.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->SetString("level2", "unlocked");
    // The value is readable at once although it is not on the disk; only IsSaved tells the two
    // states apart.
    EXPECT_EQ(store->GetString("level2"), "unlocked");
    EXPECT_FALSE(store->IsSaved("level2"));
    EXPECT_TRUE(Logged(log, LogLevel::Error, {file.string(), "level2"}));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Nothing writes the key again: the once-a-second retry alone gets it to the disk.
    store->Poll(2.0);
    EXPECT_TRUE(store->IsSaved("level2"));
    EXPECT_EQ(store->unsavedCount(), 0u);
    // Closes the store, so the new one below can only have the value from the file.
    store.reset();
    Log again;
    EXPECT_EQ(OpenSqlitePrefs(file, again)->GetString("level2"), "unlocked");
}

// Another connection's write lock still lets readers in, so the saved values must be loaded at
// startup and only the saving has to wait.
TEST(PrefsSqlite, AFileLockedWhenTheGameStartsIsReadNowAndSavedToOnceItIsFree) {
    TempFolder folder;
    const fs::path file = folder.path() / "prefs.sqlite";
    {
        Log log;
        OpenSqlitePrefs(file, log)->SetString("level2", "unlocked");
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Log log;
    auto store = OpenSqlitePrefs(file, log);
    EXPECT_EQ(store->GetString("level2"), "unlocked");
    store->SetString("level3", "unlocked");
    EXPECT_FALSE(store->IsSaved("level3"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The lock is gone by now, and the time passed in is late enough for a retry to be due.
    store->Poll(2.0);
    EXPECT_TRUE(store->IsSaved("level3"));
    store.reset();
    Log again;
    EXPECT_EQ(OpenSqlitePrefs(file, again)->GetString("level3"), "unlocked");
}

// A disk that can be filled and freed, and remembers what reached it.
class FakeDisk : public PrefsDisk {
  public:
    // Both references belong to the test, which can then fill the disk and inspect it after the
    // object has been handed to the store. They must outlive that store.
    explicit FakeDisk(bool& full, std::map<std::string, PrefValues::Value>& kept)
        : full_(full), kept_(kept) {}
    // An empty string means success; anything else is the error text, and the value then stays
    // unsaved.
    std::string Write(std::string_view key, const PrefValues::Value& value) override {
        // Counted before the check, so that failed attempts are included.
        ++attempts;
        if (full_) return "database or disk is full";
        kept_[std::string(key)] = value;
        return {};
    }
    std::string Name() const override { return "Fake disk"; }
    // Static because the test gives the object away and cannot ask it later. The count runs on
    // across objects, so compare it with an earlier reading, not with a fixed number.
    static inline int attempts = 0;

  private:
    bool& full_;
    std::map<std::string, PrefValues::Value>& kept_;
};

TEST(PrefsDiskStore, WritesThatFailStayUnsavedUntilALaterWriteOrRetryGetsThemThere) {
    bool full = true;
    std::map<std::string, PrefValues::Value> kept;
    Log log;
    auto store = MakeDiskPrefs(PrefValues(), std::make_unique<FakeDisk>(full, kept), log);

    // Level 1 won on a full disk.
    store->SetString("level2", "unlocked");
    store->SetString("level1star", "3");
    // Counts keys that have not reached the disk: "level2" and "level1star".
    EXPECT_EQ(store->unsavedCount(), 2u);
    EXPECT_FALSE(store->IsSaved("level2"));
    EXPECT_EQ(store->GetString("level2"), "unlocked");
    // Retries wait a second after the last attempt, and the failure is logged once, not per try.
    store->Poll(0.5);
    store->Poll(1.5);
    store->Poll(2.0);
    EXPECT_EQ(
        std::count_if(log.Lines().begin(), log.Lines().end(),
                      [](const LogLine& l) { return l.text.find("level2") != std::string::npos; }),
        1);
    const int attemptsBefore = FakeDisk::attempts;
    // Less than a second has passed since the last attempt, so this call must not touch the disk.
    store->Poll(2.4);
    EXPECT_EQ(FakeDisk::attempts, attemptsBefore);
    EXPECT_TRUE(kept.empty());

    // The disk is freed, and level 2 is won: level 1's writes reach the disk with it.
    full = false;
    // A single successful write takes the two waiting ones with it, without any Poll: the unsaved
    // count drops from 2 to 0, and the disk holds 3 keys.
    store->SetString("level3", "unlocked");
    EXPECT_EQ(store->unsavedCount(), 0u);
    EXPECT_EQ(kept.size(), 3u);
    EXPECT_EQ(std::get<std::string>(kept["level2"]), "unlocked");
    EXPECT_EQ(std::get<std::string>(kept["level1star"]), "3");
    EXPECT_TRUE(Logged(log, LogLevel::Info, {"every unsaved write is saved now"}));
}

// One place that two writers share, as two tabs share the page's storage: each write is seen by
// the other writer's next Poll.
struct SharedPlace {
    PrefValues stored;
    std::map<int, bool> wroteSince;  // by reader: another writer wrote since it last read
};

// Each store gets its own object with its own id, while the place behind them is the same. The
// separate full flags allow one writer to fail while the other succeeds.
class SharedDisk : public PrefsDisk {
  public:
    SharedDisk(SharedPlace& place, int id, bool& full) : place_(place), id_(id), full_(full) {}
    std::string Write(std::string_view key, const PrefValues::Value& value) override {
        if (full_) return "quota exceeded";
        if (const auto* text = std::get_if<std::string>(&value))
            place_.stored.SetString(key, *text);
        else
            place_.stored.SetInt(key, std::get<int32_t>(value));
        // Marks every reader except the writer itself: after a write by 1, the flag of 2 is set
        // and that of 1 stays as it was. Only ids already in the map are marked.
        for (auto& [reader, wrote] : place_.wroteSince) wrote |= reader != id_;
        return {};
    }
    bool ReadOutsideWrites(PrefValues& stored) override {
        // Reads the flag and clears it in one step, so the same outside write is reported once,
        // and the next call returns false until the other writer writes again.
        if (!std::exchange(place_.wroteSince[id_], false)) return false;
        stored.Merge(place_.stored, [](std::string_view) { return false; });
        return true;
    }
    std::string Name() const override { return "Shared place"; }

  private:
    SharedPlace& place_;
    int id_;
    bool& full_;
};

// Both stores write different keys and then the same one. In the end both stores and the place
// itself must hold the same values.
TEST(PrefsDiskStore, TwoWritersOfOnePlaceKeepBothProgressesAndNeitherLosesAnUnsavedWrite) {
    SharedPlace place;
    // Both ids must be entered beforehand, because Write marks only existing entries and would
    // otherwise miss a reader that has not polled yet.
    place.wroteSince = {{1, false}, {2, false}};
    bool fullA = false, fullB = false;
    Log log;
    auto a = MakeDiskPrefs(PrefValues(), std::make_unique<SharedDisk>(place, 1, fullA), log);
    auto b = MakeDiskPrefs(PrefValues(), std::make_unique<SharedDisk>(place, 2, fullB), log);
    a->SetString("level2", "unlocked");
    a->SetString("level1star", "3");
    const auto revision = b->revision();
    b->Poll(0.1);
    EXPECT_NE(b->revision(), revision) << "readers learn that the values changed";
    fullB = true;
    // This 90 fails and stays unsaved in b, while a's 40 reaches the place. The next Poll of b
    // brings in the 40, which must not replace the 90 still waiting to be saved.
    b->SetInt("soundVolume", 90);
    a->SetInt("soundVolume", 40);
    b->Poll(0.2);
    EXPECT_EQ(b->GetInt("soundVolume", 0), 90) << "an unsaved write of its own is kept";
    fullB = false;
    // Now 90 overwrites the 40 in the place and marks a as having something to read. The Poll of a
    // has to come after this, or a would still show 40.
    b->RetryUnsaved();
    a->Poll(0.3);
    const nlohmann::json both = {{"level1star", "3"}, {"level2", "unlocked"}, {"soundVolume", 90}};
    EXPECT_EQ(a->Dump(), both);
    EXPECT_EQ(b->Dump(), both);
    EXPECT_EQ(place.stored.Dump(), both);
}

// The checks run in a child process, which answers by exit code: 0 if the values are right and
// exactly one notice was logged, 1 if not, 3 if it could not give up root.
TEST(PrefsSqlite, AReadOnlyFileIsReadAndPlayedOnInMemory) {
    TempFolder folder;
    const fs::path data = folder.path() / "data";
    fs::create_directory(data);
    const fs::path file = data / "prefs.sqlite";
    {
        Log log;
        auto store = OpenSqlitePrefs(file, log);
        store->SetString("level2", "unlocked");
        store->SetInt("carpmak", 4);
    }
    // The child may run as another user, who needs the execute permission to pass through this
    // folder on the way to the data folder.
    fs::permissions(folder.path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The folder is made read-only as well as the file, so that SQLite cannot create journal files
    // beside the database either.
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
    // In a child, as a user whom the permissions bind (root passes them by).
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && setuid(65534) != 0) std::_Exit(3);
            Log log;
            auto store = OpenSqlitePrefs(file, log);
            bool ok = store->GetString("level2") == "unlocked" && store->GetInt("carpmak", 1) == 4;
            store->SetString("level3", "unlocked");
            ok = ok && store->GetString("level3") == "unlocked";
            int notices = 0;
            for (const LogLine& line : log.Lines())
                notices += line.text.find("will not be kept") != std::string::npos;
            std::_Exit(ok && notices == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // Deleting a file needs write permission on its folder, so this must be given back before the
    // temporary folder can be cleared.
    fs::permissions(data, fs::perms::owner_all);
}

// Sets or unsets an environment variable for the length of a scope and then restores what was
// there. The environment belongs to the whole process, so a change left behind would reach later
// tests.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The text is copied, because the pointer from getenv may stop being valid once the
        // variable is changed. An empty optional means the variable was not set, which differs
        // from being set to "".
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PrefsPath, FollowsXdgDataHomeElseHome) {
    struct Case {
        const char* xdg;  // nullptr: not set
        const char* expected;
    };
    // An XDG_DATA_HOME that is set but empty counts as not set, so the second and third cases
    // expect the same path under HOME.
    const Case cases[] = {
        {"/data/ali", "/data/ali/roadhauler/prefs.sqlite"},
        {"", "/home/ali/.local/share/roadhauler/prefs.sqlite"},
        {nullptr, "/home/ali/.local/share/roadhauler/prefs.sqlite"},
    };
    ScopedEnv home("HOME", "/home/ali");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        // Destroyed at the end of each round, so every case starts from the original environment
        // with only HOME replaced.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(DefaultPrefsPath(), fs::path(c.expected));
    }
}

}  // namespace
}  // namespace platform
