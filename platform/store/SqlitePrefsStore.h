#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/PrefsStore.h"
#include "platform/store/MemoryPrefsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cs {

// Where the game keeps its files: $XDG_DATA_HOME/carsoccer, else $HOME/.local/share/carsoccer,
// else ./carsoccer-data.
std::filesystem::path defaultDataDir();

// Preferences in dir/prefs.sqlite3, one row per key holding the value and the kind it was
// written with. Every set is committed (WAL, synchronous=FULL) before it returns, so neither a
// killed process nor a power cut loses it.
//
// A file that is not a usable database is renamed to prefs.sqlite3.corrupt-N (first free N, with
// its -wal and -shm) and a fresh one is started. If no file can be used at all (say the directory
// is not writable), open still returns a working store: it keeps values in memory for this
// session only, persistent() is false and the log says so. The game must run without a
// writable home, and callers need no second code path.
//
// Failed reads and writes at run time are logged and never thrown. Use from one thread at a time.
class SqlitePrefsStore final : public PrefsStore {
public:
    static std::unique_ptr<SqlitePrefsStore> open(const std::filesystem::path& dir);

    ~SqlitePrefsStore() override;
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    std::optional<PrefValue> get(std::string_view key) const override;
    void set(std::string_view key, const PrefValue& value) override;

    // False when values live in memory only because no file could be used.
    bool persistent() const { return db_ != nullptr; }
    const std::filesystem::path& file() const { return file_; }

private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalizer {
        void operator()(sqlite3_stmt* stmt) const;
    };

    explicit SqlitePrefsStore(std::filesystem::path file);
    // Opens file_ ready for use; returns an SQLite result code, with the reason on failure.
    int connect(std::string& reason);

    std::filesystem::path file_;
    std::unique_ptr<sqlite3, DbCloser> db_;
    // Declared after db_ so they are finalized before it closes.
    std::unique_ptr<sqlite3_stmt, StmtFinalizer> select_;
    std::unique_ptr<sqlite3_stmt, StmtFinalizer> upsert_;
    MemoryPrefsStore memory_;  // holds the values while db_ is null
};

}  // namespace cs
