/*
 * Keeps analytics and social events in an SQLite table, in a file when that can be opened and
 * otherwise in memory. The constructor picks the database once; record appends a row and all reads
 * the rows back in insertion order. If even the memory database cannot be opened, db_ stays null
 * and both methods do nothing.
 */
#include "platform/sdk/EventStore.h"

#include <sqlite3.h>

#include "platform/core/Log.h"

namespace cs {
namespace {

// The id is left out of the insert: as an INTEGER PRIMARY KEY it is SQLite's own row number and is
// filled in by it. An existing table is kept as it is, so changed columns here would not reach old
// files.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events ("
    " id INTEGER PRIMARY KEY,"
    " time TEXT NOT NULL,"
    " game_time REAL NOT NULL,"
    " channel TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " status TEXT NOT NULL,"
    " parameters TEXT NOT NULL)";

// Returns an open database that the caller owns, or null with the reason in why.
// SQLITE_OPEN_NOMUTEX drops SQLite's lock on the connection, so two threads must not use it at
// once.
sqlite3* openDb(const std::string& name, std::string& why) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(name.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        // SQLite can hand back a handle even when opening fails, and it still has to be closed.
        // The message belongs to the handle, so it is copied first.
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace

void EventStore::Closer::operator()(sqlite3* db) const {
    sqlite3_close(db);
}

EventStore::EventStore(const std::filesystem::path& file) {
    std::string why;
    if (!file.empty()) {
        std::error_code ec;
        // SQLite creates the file but not its directories. An error here is not checked, as it
        // shows up as a failed open.
        std::filesystem::create_directories(file.parent_path(), ec);
        db_.reset(openDb(file.string(), why));
        if (!db_)
            log::error(Subsystem::Sdk, "events table " + file.string() + " unusable (" + why +
                                           "); events of this run stay in memory");
    }
    if (!db_) db_.reset(openDb(":memory:", why));
}

EventStore::~EventStore() = default;

void EventStore::record(const StoredEvent& e) {
    if (!db_) return;
    sqlite3_stmt* stmt = nullptr;
    const char* sql =
        "INSERT INTO events (time, game_time, channel, name, status, parameters)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
    if (sqlite3_prepare_v2(db_.get(), sql, -1, &stmt, nullptr) != SQLITE_OK) {
        failed(sqlite3_errmsg(db_.get()));
        return;
    }
    // Parameters are numbered from 1, while the result columns in all start at 0. SQLITE_TRANSIENT
    // makes SQLite copy each text.
    sqlite3_bind_text(stmt, 1, e.time.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(stmt, 2, e.gameTime);
    sqlite3_bind_text(stmt, 3, e.channel.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 4, e.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 5, e.status.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 6, e.parameters.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) != SQLITE_DONE)
        failed(sqlite3_errmsg(db_.get()));
    else
        failing_ = false;
    // Runs after the error text has been read, and on both outcomes; sqlite3_close refuses to
    // close while a statement is open.
    sqlite3_finalize(stmt);
}

void EventStore::failed(const std::string& why) {
    // One line while the table keeps refusing: every event of a long run would say it again.
    if (failing_) return;
    failing_ = true;
    log::error(Subsystem::Sdk, "events table: " + why + "; events are not kept until it works");
}

std::vector<StoredEvent> EventStore::all() const {
    std::vector<StoredEvent> out;
    if (!db_) return out;
    sqlite3_stmt* stmt = nullptr;
    const char* sql =
        "SELECT time, game_time, channel, name, status, parameters FROM events ORDER BY id";
    if (sqlite3_prepare_v2(db_.get(), sql, -1, &stmt, nullptr) != SQLITE_OK) return out;
    auto text = [&](int col) {
        auto* p = sqlite3_column_text(stmt, col);
        return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
    };
    while (sqlite3_step(stmt) == SQLITE_ROW)
        out.push_back(
            {text(0), sqlite3_column_double(stmt, 1), text(2), text(3), text(4), text(5)});
    sqlite3_finalize(stmt);
    return out;
}

}  // namespace cs
