// The player's progress file: one SQLite table, every row loaded at open, every write committed
// before it returns, so a crash right after a Set loses nothing.
#include <sqlite3.h>

#include <array>
#include <cctype>
#include <chrono>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "platform/base/log.h"
#include "platform/prefs/pref_values.h"
#include "platform/prefs/prefs.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// "RHLP" in the file header marks the file as ours.
constexpr int32_t kApplicationId = 0x52484c50;
// Another copy of the game may hold the write lock for a moment; waiting longer would stall a
// frame for nothing.
constexpr int kBusyTimeoutMs = 1000;
constexpr std::string_view kKindString = "string";
constexpr std::string_view kKindInt = "int";
// A database and its journals belong together: a stale journal beside a new file could be
// replayed into it.
constexpr std::array<std::string_view, 3> kCompanions = {"-wal", "-shm", "-journal"};

constexpr const char* kCreateTable =
    "CREATE TABLE prefs ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind TEXT NOT NULL CHECK (kind IN ('string', 'int')), "
    "value NOT NULL CHECK ((kind = 'string' AND typeof(value) = 'text') OR "
    "(kind = 'int' AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)))";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// unreadable: the file itself is bad and may be moved aside. Otherwise the file may well be fine
// (locked by another copy, read-only, no such folder) and must be left where it is.
struct OpenFailure {
    bool unreadable;
    std::string reason;
    bool readOnly = false;  // readable, perhaps, but no write can succeed
};

[[noreturn]] void Fail(sqlite3* db) {
    const int code = sqlite3_extended_errcode(db) & 0xff;
    throw OpenFailure{code == SQLITE_CORRUPT || code == SQLITE_NOTADB, sqlite3_errmsg(db)};
}

[[noreturn]] void FailUnreadable(std::string reason) {
    throw OpenFailure{true, std::move(reason)};
}

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) Fail(db);
    return Statement(statement);
}

void Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db);
}

// The first column of every row, joined by commas; empty when there is no row.
std::string QueryText(sqlite3* db, const char* sql) {
    Statement statement = Prepare(db, sql);
    std::string out;
    int rc;
    for (bool first = true; (rc = sqlite3_step(statement.get())) == SQLITE_ROW; first = false) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        if (!first) out += ',';
        if (text) out.append(text, sqlite3_column_bytes(statement.get(), 0));
    }
    if (rc != SQLITE_DONE) Fail(db);
    return out;
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string_view(text, sqlite3_column_bytes(statement, column))
                : std::string_view();
}

void LoadRows(sqlite3* db, PrefValues& values) {
    Statement statement = Prepare(db, "SELECT key, kind, value FROM prefs");
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = statement.get();
        const std::string_view kind = ColumnText(row, 1);
        const int valueType = sqlite3_column_type(row, 2);
        const bool keyOk = sqlite3_column_type(row, 0) == SQLITE_TEXT;
        if (keyOk && kind == kKindString && valueType == SQLITE_TEXT) {
            values.SetString(ColumnText(row, 0), ColumnText(row, 2));
            continue;
        }
        const sqlite3_int64 number = sqlite3_column_int64(row, 2);
        if (keyOk && kind == kKindInt && valueType == SQLITE_INTEGER &&
            number >= std::numeric_limits<int32_t>::min() &&
            number <= std::numeric_limits<int32_t>::max()) {
            values.SetInt(ColumnText(row, 0), static_cast<int32_t>(number));
            continue;
        }
        FailUnreadable("malformed row for key '" + std::string(ColumnText(row, 0)) + "'");
    }
    if (rc != SQLITE_DONE) Fail(db);
}

// False for an empty database, which becomes ours; throws for anybody else's.
bool IsOurs(sqlite3* db) {
    if (QueryText(db, "SELECT count(*) FROM sqlite_schema") == "0") return false;
    if (QueryText(db, "PRAGMA application_id") != std::to_string(kApplicationId))
        FailUnreadable("not a Road Hauler progress file");
    if (QueryText(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid") !=
        "key,kind,value")
        FailUnreadable("unexpected table layout");
    return true;
}

Db OpenDatabase(const fs::path& file, PrefValues& values, Log& log) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) {
        if (!raw) throw OpenFailure{false, sqlite3_errstr(rc)};
        Fail(db.get());
    }
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // Closing would otherwise fold the journal into a file we are about to move aside, and delete
    // the journal; both must stay exactly as found.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // SQLite quietly opens a write-protected file read-only; every save would then fail.
    if (sqlite3_db_readonly(db.get(), "main") == 1)
        throw OpenFailure{false, "the file is read-only", true};

    if (const std::string check = QueryText(db.get(), "PRAGMA integrity_check"); check != "ok")
        FailUnreadable("integrity check failed: " + check);
    // Only a file known to be ours may be switched to a write-ahead log: that rewrites its header.
    IsOurs(db.get());
    if (QueryText(db.get(), "PRAGMA journal_mode = WAL") != "wal")
        log.Warning("Progress file '" + file.string() +
                    "' cannot use a write-ahead log; saving will be slower");
    Exec(db.get(), "PRAGMA synchronous = FULL");
    // Progress is a few hundred bytes: a log that grew to SQLite's usual 4 MB before folding it
    // back could fill a small disk by itself, and then no checkpoint could make room again.
    Exec(db.get(), "PRAGMA wal_autocheckpoint = 4");
    Exec(db.get(), "PRAGMA journal_size_limit = 65536");

    // Holding the write lock keeps a second copy of the game from creating the table as well.
    Exec(db.get(), "BEGIN IMMEDIATE");
    if (IsOurs(db.get())) {
        LoadRows(db.get(), values);
    } else {
        Exec(db.get(), kCreateTable);
        Exec(db.get(), ("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
    }
    Exec(db.get(), "COMMIT");
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return db;
}

// A file name as an SQLite URI, which gives the options below.
std::string FileUri(const fs::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += char(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// A file that cannot be written, read as it stands. A write-ahead log needs a shared-memory file
// beside the database, which a read-only folder cannot take; then the file is read as immutable.
PrefValues ReadOnlyRows(const fs::path& file) {
    for (const char* options : {"?mode=ro", "?mode=ro&immutable=1"}) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2((FileUri(file) + options).c_str(), &raw,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        Db db(raw);
        if (rc != SQLITE_OK) continue;
        PrefValues values;
        try {
            if (IsOurs(db.get())) LoadRows(db.get(), values);
            return values;
        } catch (const OpenFailure& failure) {
            if (failure.unreadable) throw;
        }
    }
    throw OpenFailure{false, "cannot be read either"};
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

// rename() replaces its target, so an earlier aside copy from the same second gets a number
// instead of being overwritten.
fs::path AsideName(const fs::path& file) {
    const std::string base = file.string() + ".corrupt-" + UtcStamp();
    for (int n = 0;; ++n) {
        fs::path candidate = n == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        std::error_code ec;
        bool taken = fs::exists(fs::symlink_status(candidate, ec));
        for (std::string_view companion : kCompanions)
            taken = taken || fs::exists(fs::symlink_status(WithSuffix(candidate, companion), ec));
        if (!taken) return candidate;
    }
}

std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
    const fs::path aside = AsideName(file);
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        error = "could not rename it to '" + aside.string() + "': " + ec.message();
        return std::nullopt;
    }
    for (std::string_view companion : kCompanions) {
        const fs::path from = WithSuffix(file, companion);
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::rename(from, WithSuffix(aside, companion), ec);
        if (ec) {
            error = "moved it to '" + aside.string() + "' but could not move '" + from.string() +
                    "': " + ec.message();
            return std::nullopt;
        }
    }
    return aside;
}

// Writes to the file; one that could not be opened (a full disk, a read-only or locked file) is
// opened again at the next write.
class SqliteDisk final : public PrefsDisk {
  public:
    SqliteDisk(fs::path file, Db db, Log& log) : file_(std::move(file)), log_(log) {
        Use(std::move(db));
    }
    SqliteDisk(fs::path file, Log& log) : file_(std::move(file)), log_(log) {}

    std::string Name() const override { return "Progress file '" + file_.string() + "'"; }

    std::string Write(std::string_view key, const PrefValues::Value& value) override {
        if (!db_) {
            // What the file holds was read already, or could not be; either way the values in
            // memory are the newer ones.
            PrefValues ignored;
            try {
                std::error_code ec;
                if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
                Use(OpenDatabase(file_, ignored, log_));
            } catch (const OpenFailure& failure) {
                return failure.reason;
            }
        }
        sqlite3_stmt* statement = upsert_.get();
        if (!statement) return notPrepared_;
        BindText(statement, 1, key);
        if (const auto* text = std::get_if<std::string>(&value)) {
            BindText(statement, 2, kKindString);
            BindText(statement, 3, *text);
        } else {
            BindText(statement, 2, kKindInt);
            sqlite3_bind_int(statement, 3, std::get<int32_t>(value));
        }
        int rc = sqlite3_step(statement);
        if ((rc & 0xff) == SQLITE_FULL) {
            // On a small disk the write-ahead log itself may be what fills it: folded into the
            // file and emptied, it makes room for the write.
            sqlite3_reset(statement);
            sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                      nullptr);
            rc = sqlite3_step(statement);
        }
        std::string problem = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_.get());
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        // A connection that ran out of disk may stay in an error state after the disk is freed;
        // the next write opens a fresh one. A lock held by another copy needs no such thing.
        if (!problem.empty() && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) {
            upsert_.reset();
            db_.reset();
        }
        return problem;
    }

  private:
    static void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
        // A null pointer would bind SQL NULL, and an empty string_view may carry one.
        sqlite3_bind_text(statement, index, text.data() ? text.data() : "",
                          static_cast<int>(text.size()), SQLITE_STATIC);
    }

    void Use(Db db) {
        db_ = std::move(db);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_.get(), kUpsert, -1, &statement, nullptr) == SQLITE_OK)
            upsert_.reset(statement);
        else
            notPrepared_ = std::string("cannot prepare saving: ") + sqlite3_errmsg(db_.get());
    }

    fs::path file_;
    Log& log_;
    Db db_;
    Statement upsert_;
    std::string notPrepared_;
};

std::unique_ptr<PrefsStore> TryOpen(const fs::path& file, Log& log) {
    PrefValues values;
    Db db = OpenDatabase(file, values, log);
    return MakeDiskPrefs(std::move(values), std::make_unique<SqliteDisk>(file, std::move(db), log),
                         log);
}

std::unique_ptr<PrefsStore> InMemoryAfter(Log& log, const std::string& problem) {
    log.Error(problem + "; progress will not be saved in this run");
    return MakeMemoryPrefs();
}

}  // namespace

std::unique_ptr<PrefsStore> OpenSqlitePrefs(const fs::path& file, Log& log) {
    const std::string name = "'" + file.string() + "'";
    if (file.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (ec)
            return InMemoryAfter(
                log, "Cannot create the folder of progress file " + name + ": " + ec.message());
    }
    try {
        return TryOpen(file, log);
    } catch (const OpenFailure& failure) {
        if (!failure.unreadable) {
            // The file may well be fine (read-only, locked, on a full disk): what it holds is
            // read if it can be, and saving is tried again at every write.
            const auto readable = [&file] {
                try {
                    return ReadOnlyRows(file);
                } catch (const OpenFailure&) {
                    return PrefValues();
                }
            };
            log.Write(failure.readOnly ? LogLevel::Warning : LogLevel::Error,
                      "Cannot open progress file " + name + " for saving (" + failure.reason +
                          (failure.readOnly ? "): progress is read, but will not be kept"
                                            : "): progress will be saved once it can be"));
            return MakeDiskPrefs(readable(), std::make_unique<SqliteDisk>(file, log), log);
        }
        std::string error;
        const std::optional<fs::path> aside = MoveAside(file, error);
        if (!aside)
            return InMemoryAfter(log, "Progress file " + name + " is unreadable (" +
                                          failure.reason + ") and " + error);
        log.Warning("Progress file " + name + " is unreadable (" + failure.reason +
                    "); moved it to '" + aside->string() + "' and started a new one");
    }
    try {
        return TryOpen(file, log);
    } catch (const OpenFailure& failure) {
        return InMemoryAfter(log,
                             "Cannot start a new progress file " + name + ": " + failure.reason);
    }
}

}  // namespace platform
