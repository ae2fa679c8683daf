#include "platform/store/SqlitePrefsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace cs {
namespace fs = std::filesystem;
namespace {

constexpr const char* kFileName = "prefs.sqlite3";
// Long enough to wait out another running instance's write, short enough not to hang a frame
// for good.
constexpr int kBusyTimeoutMs = 2000;

// The kind column; stored on disk, so the numbers never change.
enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

// The value column has no declared type, so SQLite keeps each value as bound (INTEGER, REAL or
// TEXT) instead of converting it by column affinity.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "value)";
constexpr const char* kSelect = "SELECT kind, value FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)";

std::string quoted(std::string_view key) {
    return "'" + std::string(key) + "'";
}

// Binds without copying; StmtReset drops the binding before the caller's text goes away.
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // An empty view may carry a null pointer, which SQLite would store as NULL rather than "".
    return sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(),
                               SQLITE_STATIC, SQLITE_UTF8);
}

// Makes a kept statement ready for its next use whichever way the current one ends.
struct StmtReset {
    sqlite3_stmt* stmt;
    ~StmtReset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

// Runs one statement to the end, collecting the first column of each row.
int run(sqlite3* db, const char* sql, std::string& reason,
        std::vector<std::string>* rows = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (!rows) continue;
            const auto* text = sqlite3_column_text(stmt, 0);
            rows->emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) reason = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return rc;
}

// Failures that retrying the same file will not cure, so it is moved aside. Others (locked by
// another instance, disk full, out of memory, I/O errors) leave the file alone for next time.
bool unusable(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_ERROR:  // e.g. a prefs table of another shape
            return true;
        default:
            return false;
    }
}

fs::path withSuffix(const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

// Renames file, and its -wal and -shm if present, to the first free file.corrupt-N. Returns the
// new name, or an empty path if the file could not be moved.
fs::path moveAside(const fs::path& file) {
    constexpr const char* kCompanions[] = {"-wal", "-shm"};
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        const fs::path target = withSuffix(file, ".corrupt-" + std::to_string(n));
        bool taken = fs::exists(target, ec);
        for (const char* companion : kCompanions)
            taken = taken || fs::exists(withSuffix(target, companion), ec);
        if (taken) continue;

        // The main file first: a -wal left behind is discarded by SQLite against an empty file.
        fs::rename(file, target, ec);
        if (ec) {
            log::error("prefs: cannot move " + file.string() + " aside: " + ec.message());
            return {};
        }
        for (const char* companion : kCompanions) {
            const fs::path from = withSuffix(file, companion);
            if (!fs::exists(from, ec)) continue;
            fs::rename(from, withSuffix(target, companion), ec);
            if (ec) log::error("prefs: cannot move " + from.string() + " aside: " + ec.message());
        }
        return target;
    }
    log::error("prefs: no free name to move " + file.string() + " aside");
    return {};
}

std::unique_ptr<SqlitePrefsStore> inMemoryNotice(std::unique_ptr<SqlitePrefsStore> store) {
    log::error("prefs: settings are kept in memory only and will be lost when the game exits");
    return store;
}

}  // namespace

fs::path defaultDataDir() {
    // XDG base directories must be absolute; a relative one is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "carsoccer";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "carsoccer";
    return fs::path(".") / "carsoccer-data";
}

void SqlitePrefsStore::DbCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void SqlitePrefsStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

SqlitePrefsStore::SqlitePrefsStore(fs::path file) : file_(std::move(file)) {}
SqlitePrefsStore::~SqlitePrefsStore() = default;

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::open(const fs::path& dir) {
    std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(dir / kFileName));

    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        log::error("prefs: cannot create " + dir.string() + ": " + ec.message());
        return inMemoryNotice(std::move(store));
    }

    std::string reason;
    int rc = store->connect(reason);
    if (rc == SQLITE_OK) return store;

    if (unusable(rc) && fs::exists(store->file_, ec)) {
        const fs::path moved = moveAside(store->file_);
        if (moved.empty()) {
            log::error("prefs: " + store->file_.string() + " is unusable (" + reason + ")");
            return inMemoryNotice(std::move(store));
        }
        log::error("prefs: " + store->file_.string() + " is unusable (" + reason +
                   "); moved it to " + moved.string() + " and started afresh");
        rc = store->connect(reason);
        if (rc == SQLITE_OK) return store;
    }
    log::error("prefs: cannot open " + store->file_.string() + " (" + reason + ")");
    return inMemoryNotice(std::move(store));
}

int SqlitePrefsStore::connect(std::string& reason) {
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, DbCloser> db(raw);  // a failed open still hands back a handle
    if (rc != SQLITE_OK) {
        reason = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return rc;
    }
    // Until the file proves usable, closing must not checkpoint: that would fold the -wal into a
    // damaged file and delete it, when it is to be moved aside untouched.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);

    // WAL lets a second running instance read while this one writes; FULL syncs the WAL on
    // every commit, so a set that returned survives a power cut as well as a killed process.
    std::vector<std::string> rows;
    if ((rc = run(raw, "PRAGMA journal_mode=WAL", reason, &rows)) != SQLITE_OK) return rc;
    if (rows.empty() || rows.front() != "wal")
        log::info("prefs: " + file_.string() + " cannot use WAL; using journal mode " +
                  (rows.empty() ? std::string("unknown") : rows.front()));
    if ((rc = run(raw, "PRAGMA synchronous=FULL", reason)) != SQLITE_OK) return rc;

    rows.clear();
    if ((rc = run(raw, "PRAGMA quick_check", reason, &rows)) != SQLITE_OK) return rc;
    if (rows.size() != 1 || rows.front() != "ok") {
        reason = "quick_check: " + (rows.empty() ? std::string("no result") : rows.front());
        std::replace(reason.begin(), reason.end(), '\n', ' ');  // the log takes single lines
        return SQLITE_CORRUPT;
    }
    if ((rc = run(raw, kCreateTable, reason)) != SQLITE_OK) return rc;

    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    rc = sqlite3_prepare_v3(raw, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &select, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(raw, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    std::unique_ptr<sqlite3_stmt, StmtFinalizer> selectHolder(select), upsertHolder(upsert);
    if (rc != SQLITE_OK) {
        reason = sqlite3_errmsg(raw);
        return rc;
    }

    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    select_ = std::move(selectHolder);
    upsert_ = std::move(upsertHolder);
    db_ = std::move(db);
    return SQLITE_OK;
}

std::optional<PrefValue> SqlitePrefsStore::get(std::string_view key) const {
    if (!db_) return memory_.get(key);

    sqlite3_stmt* stmt = select_.get();
    StmtReset reset{stmt};
    int rc = bindText(stmt, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
        log::error("prefs: cannot read " + quoted(key) + " from " + file_.string() + ": " +
                   sqlite3_errmsg(db_.get()));
        return std::nullopt;
    }

    const int kind = sqlite3_column_int(stmt, 0);
    const int type = sqlite3_column_type(stmt, 1);
    if (kind == kInt && type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return PrefValue{static_cast<int32_t>(v)};
    } else if (kind == kFloat && type == SQLITE_FLOAT) {
        // Every float is exactly a double, so this gives back the very float that was set.
        return PrefValue{static_cast<float>(sqlite3_column_double(stmt, 1))};
    } else if (kind == kFloat && type == SQLITE_NULL) {
        // SQLite stores a bound NaN as NULL.
        return PrefValue{std::numeric_limits<float>::quiet_NaN()};
    } else if (kind == kString && type == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const int bytes = sqlite3_column_bytes(stmt, 1);
        return PrefValue{std::string(text ? text : "", static_cast<size_t>(bytes))};
    }
    log::error("prefs: ignoring malformed value of " + quoted(key) + " in " + file_.string());
    return std::nullopt;
}

void SqlitePrefsStore::set(std::string_view key, const PrefValue& value) {
    if (!db_) {
        memory_.set(key, value);
        return;
    }

    sqlite3_stmt* stmt = upsert_.get();
    StmtReset reset{stmt};
    int rc = bindText(stmt, 1, key);
    if (const auto* i = std::get_if<int32_t>(&value)) {
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, kInt);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, kFloat);
        if (rc == SQLITE_OK) rc = sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
    } else {
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 2, kString);
        if (rc == SQLITE_OK) rc = bindText(stmt, 3, std::get<std::string>(value));
    }
    // Autocommit: the row is in the synced WAL once step returns.
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE)
        log::error("prefs: cannot save " + quoted(key) + " to " + file_.string() + ": " +
                   sqlite3_errmsg(db_.get()));
}

}  // namespace cs
