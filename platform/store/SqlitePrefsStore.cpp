#include "platform/store/SqlitePrefsStore.h"

#include <sqlite3.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace cs {
namespace fs = std::filesystem;
namespace {

constexpr const char* kFileName = "prefs.sqlite3";
// Long enough to wait out another running instance's write at start-up.
constexpr int kOpenBusyTimeoutMs = 250;
// A commit runs at the end of a frame: a busy file is tried again later instead of holding the
// frame up.
constexpr int kFrameBusyTimeoutMs = 50;
// The last save, as the game closes, holds no frame up and may wait for another writer.
constexpr int kExitBusyTimeoutMs = 2000;
// Never follow a link to some other file: writing it, or its -wal and -shm beside it, would
// change a file that is not ours.
constexpr int kOpenFlags = SQLITE_OPEN_NOFOLLOW;
// Stamped in the file's user_version; a file with another number is not ours to read.
constexpr int kSchemaVersion = 1;

// The kind column; stored on disk, so the numbers never change.
enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

// The value column has no declared type, so SQLite keeps each value as bound (INTEGER, REAL or
// TEXT) instead of converting it by column affinity.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "value)";
constexpr const char* kSelectAll = "SELECT key, kind, value FROM prefs";
constexpr const char* kUpsert =
    "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)";

// The columns kCreateTable makes, as PRAGMA table_info reports them. Anything else (no primary
// key, a typed value column, one more NOT NULL column) would lose or hide what is saved.
struct Column {
    const char* name;
    const char* type;
    int notNull;
    int primaryKey;
};
constexpr Column kColumns[] = {
    {"key", "TEXT", 1, 1},
    {"kind", "INTEGER", 1, 0},
    {"value", "", 0, 0},
};

std::string quotedKey(std::string_view key) {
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
            log::error(Subsystem::Store,
                       "prefs: cannot move " + file.string() + " aside: " + ec.message());
            return {};
        }
        for (const char* companion : kCompanions) {
            const fs::path from = withSuffix(file, companion);
            if (!fs::exists(from, ec)) continue;
            fs::rename(from, withSuffix(target, companion), ec);
            if (ec)
                log::error(Subsystem::Store,
                           "prefs: cannot move " + from.string() + " aside: " + ec.message());
        }
        return target;
    }
    log::error(Subsystem::Store, "prefs: no free name to move " + file.string() + " aside");
    return {};
}

std::unique_ptr<SqlitePrefsStore> inMemoryNotice(std::unique_ptr<SqlitePrefsStore> store) {
    log::error(Subsystem::Store,
               "prefs: settings are kept in memory only and will be lost when the game exits");
    return store;
}

// Whether the folder (or the file in it) cannot be written, whoever the game runs as: access()
// also reports a read-only mount to root.
bool notWritable(const fs::path& dir, const fs::path& file) {
    std::error_code ec;
    if (access(dir.c_str(), W_OK) != 0) return true;
    return fs::exists(file, ec) && access(file.c_str(), W_OK) != 0;
}

// A file: URI for a path, with the characters a URI gives meaning to escaped.
std::string fileUri(const fs::path& path, std::string_view query) {
    std::string uri = "file:";
    for (unsigned char c : fs::absolute(path).string()) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            uri.push_back(static_cast<char>(c));
        } else {
            constexpr char kHex[] = "0123456789ABCDEF";
            uri += {'%', kHex[c >> 4], kHex[c & 15]};
        }
    }
    return uri + "?" + std::string(query);
}

// The one integer a PRAGMA or query gives back.
int queryInt(sqlite3* db, const char* sql, int& value, std::string& reason) {
    std::vector<std::string> rows;
    const int rc = run(db, sql, reason, &rows);
    if (rc != SQLITE_OK) return rc;
    value = rows.empty() ? 0 : std::atoi(rows.front().c_str());
    return SQLITE_OK;
}

}  // namespace

// Prepares the statement every commit reuses; the table must exist.
int SqlitePrefsStore::prepareUpsert(sqlite3* db, std::unique_ptr<sqlite3_stmt, StmtFinalizer>& out,
                                    std::string& reason) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    out.reset(stmt);
    if (rc != SQLITE_OK) reason = sqlite3_errmsg(db);
    return rc;
}

namespace {

// Whether the prefs table has exactly the columns this game makes.
int columnsMatch(sqlite3* db, bool& match, std::string& reason) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &stmt, nullptr);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> holder(stmt, sqlite3_finalize);
    if (rc != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        return rc;
    }
    size_t n = 0;
    match = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        if (n >= std::size(kColumns)) {
            match = false;
        } else {
            const Column& want = kColumns[n];
            match = match && name && type && std::string_view(name) == want.name &&
                    std::string_view(type) == want.type &&
                    sqlite3_column_int(stmt, 3) == want.notNull &&
                    sqlite3_column_int(stmt, 5) == want.primaryKey;
        }
        ++n;
    }
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db);
        return rc;
    }
    match = match && n == std::size(kColumns);
    return SQLITE_OK;
}

// Makes sure db holds our table: a file of ours from before the version stamp gets the stamp,
// anything else is reported as not ours (SQLITE_FORMAT). A fresh file (no tables, no stamp) is
// left as it is and `fresh` set: its table is made with the first keys, in their transaction.
int checkSchema(sqlite3* db, bool writable, std::string& reason, bool& fresh) {
    fresh = false;
    int version = 0, tables = 0, prefsTables = 0;
    int rc = queryInt(db, "PRAGMA user_version", version, reason);
    if (rc == SQLITE_OK)
        rc =
            queryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table'", tables, reason);
    if (rc == SQLITE_OK)
        rc = queryInt(db,
                      "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = "
                      "'prefs'",
                      prefsTables, reason);
    if (rc != SQLITE_OK) return rc;

    if (version == 0 && tables == 0) {
        fresh = writable;  // read-only, an empty file just means nothing saved yet
        return SQLITE_OK;
    }
    // A newer game may have changed the file in ways this one cannot know: it is read as far
    // as it can be and never written.
    if (version > kSchemaVersion) {
        reason =
            "written by a newer version of the game (user_version " + std::to_string(version) + ")";
        return writable ? SQLITE_FORMAT : SQLITE_OK;
    }
    bool match = false;
    if (prefsTables == 1 && (rc = columnsMatch(db, match, reason)) != SQLITE_OK) return rc;
    if (!match || (version != 0 && version != kSchemaVersion)) {
        reason = "not a carsoccer prefs file (user_version " + std::to_string(version) +
                 (match ? "" : ", other columns") + ")";
        return SQLITE_FORMAT;
    }
    // Files written before the stamp existed have the very same table.
    if (version == 0 && writable)
        return run(db, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str(), reason);
    return SQLITE_OK;
}

// The value of one row as the kind column says it was written, or nothing if the row is
// damaged.
std::optional<PrefValue> rowValue(sqlite3_stmt* stmt) {
    const int kind = sqlite3_column_int(stmt, 1);
    const int type = sqlite3_column_type(stmt, 2);
    if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) return std::nullopt;
    if (kind == kInt && type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return PrefValue{static_cast<int32_t>(v)};
    } else if (kind == kFloat && type == SQLITE_FLOAT) {
        const double v = sqlite3_column_double(stmt, 2);
        // Every float is exactly a double, so a value we wrote comes back as the very float set;
        // a double beyond float range was not.
        if (!std::isfinite(v) || std::fabs(v) <= std::numeric_limits<float>::max())
            return PrefValue{static_cast<float>(v)};
    } else if (kind == kFloat && type == SQLITE_NULL) {
        // SQLite stores a bound NaN as NULL.
        return PrefValue{std::numeric_limits<float>::quiet_NaN()};
    } else if (kind == kString && type == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        const int bytes = sqlite3_column_bytes(stmt, 2);
        return PrefValue{std::string(text ? text : "", static_cast<size_t>(bytes))};
    }
    return std::nullopt;
}

}  // namespace

fs::path accountHome() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return {};
    fs::path home(found->pw_dir);
    return home.is_absolute() ? home : fs::path();
}

fs::path defaultDataDir() {
    // XDG base directories must be absolute; a relative one is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "carsoccer";
    // A relative HOME would put the saved progress wherever the game was started from; the
    // account's own home is the next best place.
    if (const char* home = std::getenv("HOME"); home && *home && fs::path(home).is_absolute())
        return fs::path(home) / ".local" / "share" / "carsoccer";
    if (const fs::path home = accountHome(); !home.empty())
        return home / ".local" / "share" / "carsoccer";
    return fs::path(".") / "carsoccer-data";
}

void SqlitePrefsStore::DbCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void SqlitePrefsStore::StmtFinalizer::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

SqlitePrefsStore::SqlitePrefsStore(fs::path file, Faults faults)
    : file_(std::move(file)), faults_(std::move(faults)) {}

SqlitePrefsStore::~SqlitePrefsStore() {
    changedSinceFailure_ = true;  // a last try: the lock or the space may be back
    commitWaiting(kExitBusyTimeoutMs);
}

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::open(const fs::path& dir) {
    return open(dir, Faults{});
}

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::open(const fs::path& dir, Faults faults) {
    std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(dir / kFileName, faults));
    const fs::path& file = store->file_;

    std::error_code ec;
    fs::create_directories(dir, ec);
    std::error_code ignored;
    if (fs::is_symlink(file, ignored)) {
        // Whatever it points at is not ours to change: the link goes aside untouched.
        log::error(Subsystem::Store,
                   "prefs: " + file.string() + " is a symbolic link; the game does not follow it");
        if (!store->faults_.readOnlyFolder && access(dir.c_str(), W_OK) == 0) {
            const fs::path moved = moveAside(file);
            if (!moved.empty())
                log::error(Subsystem::Store,
                           "prefs: moved the link to " + moved.string() + " and started afresh");
        }
        if (fs::is_symlink(file, ignored)) return inMemoryNotice(std::move(store));
    }
    const bool exists = fs::is_regular_file(file, ignored);
    if (exists && (store->faults_.readOnlyFolder || notWritable(dir, file))) {
        std::string reason;
        if (store->loadReadOnly(reason)) {
            log::error(Subsystem::Store,
                       "prefs: " + dir.string() +
                           " is read-only: playing with the saved progress, but progress will not "
                           "be saved");
            return store;
        }
        log::error(Subsystem::Store, "prefs: cannot read " + file.string() + " (" + reason + ")");
        return inMemoryNotice(std::move(store));
    }
    if (ec || store->faults_.readOnlyFolder) {
        log::error(Subsystem::Store, "prefs: cannot create " + dir.string() +
                                         (ec ? ": " + ec.message() : std::string(": read-only")));
        return inMemoryNotice(std::move(store));
    }

    std::string reason;
    int rc = store->connect(reason, true, kOpenBusyTimeoutMs);
    if (rc == SQLITE_OK) return store;

    if (store->newer_) {
        std::string why;
        if (!store->loadReadOnly(why)) store->values_.clear();
        log::error(Subsystem::Store, "prefs: " + file.string() + " was " + reason +
                                         ": playing with what it holds, but progress will not "
                                         "be saved; it is kept as it is for that version");
        return store;
    }
    if (!unusable(rc) && exists) {
        // Full, locked by another program, an I/O error: the file is fine, only writing it is
        // not possible now. Play with what it holds and try again with each new save.
        std::string why;
        if (store->loadReadOnly(why)) {
            store->readOnly_ = false;
            store->reconnect_ = true;
            log::error(Subsystem::Store,
                       "prefs: cannot open " + file.string() + " for writing (" + reason +
                           "): playing with the saved progress, but progress cannot be saved "
                           "right now; the game keeps trying");
            return store;
        }
        reason += "; reading it: " + why;
    }

    if (unusable(rc) && fs::exists(file, ec)) {
        const fs::path moved = moveAside(file);
        if (moved.empty()) {
            log::error(Subsystem::Store,
                       "prefs: " + file.string() + " is unusable (" + reason + ")");
            return inMemoryNotice(std::move(store));
        }
        log::error(Subsystem::Store, "prefs: " + file.string() + " is unusable (" + reason +
                                         "); moved it to " + moved.string() +
                                         " and started afresh");
        store->values_.clear();
        rc = store->connect(reason, true, kOpenBusyTimeoutMs);
        if (rc == SQLITE_OK) return store;
    }
    log::error(Subsystem::Store, "prefs: cannot open " + file.string() + " (" + reason + ")");
    store->values_.clear();
    return inMemoryNotice(std::move(store));
}

int SqlitePrefsStore::connect(std::string& reason, bool load, int busyTimeoutMs) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file_.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | kOpenFlags, nullptr);
    std::unique_ptr<sqlite3, DbCloser> db(raw);  // a failed open still hands back a handle
    if (rc != SQLITE_OK) {
        reason = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return rc;
    }
    // Until the file proves usable, closing must not checkpoint: that would fold the -wal into a
    // damaged file and delete it, when it is to be moved aside untouched.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(raw, busyTimeoutMs);

    // A newer game's file is left exactly as it is, journal mode included.
    int version = 0;
    if ((rc = queryInt(raw, "PRAGMA user_version", version, reason)) != SQLITE_OK) return rc;
    if (version > kSchemaVersion) {
        newer_ = true;
        bool fresh = false;
        return checkSchema(raw, true, reason, fresh);
    }

    // WAL lets a second running instance read while this one writes; FULL syncs the WAL on
    // every commit, so a committed frame survives a power cut as well as a killed process.
    std::vector<std::string> rows;
    if ((rc = run(raw, "PRAGMA journal_mode=WAL", reason, &rows)) != SQLITE_OK) return rc;
    if (rows.empty() || rows.front() != "wal")
        log::info(Subsystem::Store, "prefs: " + file_.string() +
                                        " cannot use WAL; using journal mode " +
                                        (rows.empty() ? std::string("unknown") : rows.front()));
    if ((rc = run(raw, "PRAGMA synchronous=FULL", reason)) != SQLITE_OK) return rc;

    rows.clear();
    if ((rc = run(raw, "PRAGMA quick_check", reason, &rows)) != SQLITE_OK) return rc;
    if (rows.size() != 1 || rows.front() != "ok") {
        reason = "quick_check: " + (rows.empty() ? std::string("no result") : rows.front());
        std::replace(reason.begin(), reason.end(), '\n', ' ');  // the log takes single lines
        return SQLITE_CORRUPT;
    }
    bool fresh = false;
    if ((rc = checkSchema(raw, true, reason, fresh)) != SQLITE_OK) return rc;
    std::unique_ptr<sqlite3_stmt, StmtFinalizer> upsert;
    if (!fresh) {
        if (load && (rc = loadAll(raw, reason)) != SQLITE_OK) return rc;
        if ((rc = prepareUpsert(raw, upsert, reason)) != SQLITE_OK) return rc;
    }

    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(raw, kFrameBusyTimeoutMs);
    upsert_ = std::move(upsert);
    schemaPending_ = fresh;
    db_ = std::move(db);
    return SQLITE_OK;
}

bool SqlitePrefsStore::loadReadOnly(std::string& reason) {
    readOnly_ = true;
    std::error_code ec;
    const fs::path wal = withSuffix(file_, "-wal");
    const bool hasWal = fs::exists(wal, ec) && fs::file_size(wal, ec) > 0;
    // SQLite reads a -wal in place only with its -shm, which a read-only folder cannot get: a
    // copy in a folder of our own can.
    if (hasWal && !fs::exists(withSuffix(file_, "-shm"), ec) &&
        (faults_.readOnlyFolder || notWritable(file_.parent_path(), file_)) && loadCopy(reason))
        return true;
    // Failing that, read it as a file nothing else changes: without what its -wal holds.
    for (const char* query : {"mode=ro", "immutable=1"}) {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(fileUri(file_, query).c_str(), &raw,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | kOpenFlags, nullptr);
        std::unique_ptr<sqlite3, DbCloser> db(raw);
        if (rc != SQLITE_OK) {
            reason = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
            continue;
        }
        sqlite3_busy_timeout(raw, kOpenBusyTimeoutMs);
        std::vector<std::string> rows;
        rc = run(raw, "PRAGMA quick_check", reason, &rows);
        if (rc != SQLITE_OK) continue;
        if (rows.size() != 1 || rows.front() != "ok") {
            reason = "quick_check failed";
            return false;
        }
        bool fresh = false;
        if (checkSchema(raw, false, reason, fresh) != SQLITE_OK) return false;
        values_.clear();
        int tables = 0;
        if (queryInt(raw, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", tables,
                     reason) != SQLITE_OK)
            continue;
        if (tables == 0 || loadAll(raw, reason) == SQLITE_OK) {
            if (hasWal && std::string_view(query) == "immutable=1")
                log::error(Subsystem::Store, "prefs: read " + file_.string() +
                                                 " without its -wal; the latest progress in it "
                                                 "is not shown");
            return true;
        }
    }
    return false;
}

bool SqlitePrefsStore::loadCopy(std::string& reason) {
    std::string pattern = (fs::temp_directory_path() / "carsoccer-prefs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        reason = std::string("no temporary folder: ") + std::strerror(errno);
        return false;
    }
    const fs::path dir = pattern;
    struct Remove {
        fs::path dir;
        ~Remove() {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    } remove{dir};
    const fs::path copy = dir / kFileName;
    std::error_code ec;
    fs::copy_file(file_, copy, ec);
    if (!ec) fs::copy_file(withSuffix(file_, "-wal"), withSuffix(copy, "-wal"), ec);
    if (ec) {
        reason = "cannot copy it to read its -wal: " + ec.message();
        return false;
    }
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READWRITE | kOpenFlags, nullptr);
    std::unique_ptr<sqlite3, DbCloser> db(raw);
    std::vector<std::string> rows;
    if (rc == SQLITE_OK) rc = run(raw, "PRAGMA quick_check", reason, &rows);
    if (rc != SQLITE_OK || rows.size() != 1 || rows.front() != "ok") {
        if (rc == SQLITE_OK) reason = "quick_check failed";
        return false;
    }
    bool fresh = false;
    if (checkSchema(raw, false, reason, fresh) != SQLITE_OK) return false;
    values_.clear();
    int tables = 0;
    if (queryInt(raw, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", tables, reason) !=
        SQLITE_OK)
        return false;
    return tables == 0 || loadAll(raw, reason) == SQLITE_OK;
}

int SqlitePrefsStore::loadAll(sqlite3* db, std::string& reason) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &stmt, nullptr);
    std::unique_ptr<sqlite3_stmt, StmtFinalizer> holder(stmt);
    if (rc != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        return rc;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        auto value = rowValue(stmt);
        if (!value)
            reportDamaged(key, "in " + file_.string() +
                                   " is damaged; it reads as absent until it is saved again");
        values_.insert_or_assign(std::move(key), std::move(value));
    }
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db);
        return rc;
    }
    return SQLITE_OK;
}

std::optional<PrefValue> SqlitePrefsStore::get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool SqlitePrefsStore::holds(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void SqlitePrefsStore::set(std::string_view key, const PrefValue& value) {
    values_.insert_or_assign(std::string(key), value);
    changedSinceFailure_ = true;
    if (!db_ && !reconnect_) return;
    for (auto& [k, v] : pending_)
        if (k == key) {
            v = value;
            return;
        }
    pending_.emplace_back(std::string(key), value);
}

int SqlitePrefsStore::writePending(std::string& failedKey) {
    sqlite3* db = db_.get();
    std::string reason;
    int rc = run(db, "BEGIN IMMEDIATE", reason);
    if (rc != SQLITE_OK) return rc;
    // A fresh file's table and stamp go with its first keys: one commit, one sync of the log.
    // Another instance may have made the table since this one opened the file.
    if (schemaPending_) {
        rc = run(db, kCreateTable, reason);
        if (rc == SQLITE_OK)
            rc = run(db, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str(),
                     reason);
        if (rc == SQLITE_OK) rc = prepareUpsert(db, upsert_, reason);
    }
    sqlite3_stmt* stmt = upsert_.get();
    for (const auto& [key, value] : pending_) {
        if (rc != SQLITE_OK) break;
        failedKey = key;
        if (faults_.beforeWrite && !faults_.beforeWrite(key)) {
            rc = SQLITE_FULL;
            break;
        }
        StmtReset reset{stmt};
        rc = bindText(stmt, 1, key);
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
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) break;
        rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) {
        failedKey.clear();
        rc = run(db, "COMMIT", reason);
        if (rc == SQLITE_OK) {
            schemaPending_ = false;
            return rc;
        }
    }
    std::string ignored;
    if (!sqlite3_get_autocommit(db)) run(db, "ROLLBACK", ignored);
    return rc;
}

void SqlitePrefsStore::commit() {
    commitWaiting(kFrameBusyTimeoutMs);
}

void SqlitePrefsStore::commitWaiting(int busyTimeoutMs) {
    if ((!db_ && !reconnect_) || pending_.empty() || !changedSinceFailure_) return;
    if (db_) sqlite3_busy_timeout(db_.get(), busyTimeoutMs);
    if (!db_) {
        // The file could not be opened for writing at start; everything set since is pending.
        std::string reason;
        if (connect(reason, false, busyTimeoutMs) != SQLITE_OK) {
            changedSinceFailure_ = false;
            return;
        }
        reconnect_ = false;
        log::info(Subsystem::Store, "prefs: " + file_.string() +
                                        " can be written again; saving this session's progress");
    }
    std::string failedKey;
    const int rc = writePending(failedKey);
    if (rc == SQLITE_OK) {
        pending_.clear();
        if (failing_)
            log::info(Subsystem::Store, "prefs: saving to " + file_.string() + " works again");
        failing_ = false;
        return;
    }
    // The sets stay pending, to go with the next ones; until then reads keep seeing them.
    changedSinceFailure_ = false;
    if (failing_) return;
    failing_ = true;
    const std::string what = failedKey.empty() ? std::string() : " " + quotedKey(failedKey);
    const char* detail =
        rc == SQLITE_FULL && !failedKey.empty() ? sqlite3_errstr(rc) : sqlite3_errmsg(db_.get());
    log::error(Subsystem::Store, "prefs: cannot save" + what + " to " + file_.string() + ": " +
                                     detail +
                                     "; the game goes on with the new values and will try again");
}

std::vector<std::pair<std::string, PrefValue>> SqlitePrefsStore::entries() const {
    std::vector<std::pair<std::string, PrefValue>> out;
    for (const auto& [key, value] : values_)
        if (value) out.emplace_back(key, *value);  // a damaged row reads as its default anyway
    return out;
}

}  // namespace cs
