#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/PrefsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace cs {

// Where the game keeps its files: $XDG_DATA_HOME/carsoccer, else $HOME/.local/share/carsoccer
// (each only when absolute), else the account's home from the user database, else
// ./carsoccer-data.
std::filesystem::path defaultDataDir();
// The home folder the user database gives this account; empty when none or not absolute.
std::filesystem::path accountHome();

// Preferences in dir/prefs.sqlite3, one row per key holding the value and the kind it was
// written with. Every value is read into memory when the store opens, and that view is the truth
// for the rest of the run: reads never touch the disk, and a write the disk refuses is still seen
// by every later read. commit() writes the sets made since the last one in one transaction (WAL,
// synchronous=FULL), so a killed process or a power cut loses at most that unit, never half.
//
// A file that is not a usable database, or not one of ours (an older user_version or other
// columns), is renamed to prefs.sqlite3.corrupt-N (first free N, with its -wal and -shm) and a
// fresh one is started; a symbolic link in its place is moved aside unfollowed. A file of a newer
// version, or in a folder the game may not write, is read and never written: the saved values are
// played with and the log says once that progress will not be saved. A file that cannot be opened
// for writing now (full disk, I/O error, locked by another program) is read the same way, and
// opening it is tried again with each commit of new sets until it works; then everything set
// since start is saved. If no file can be used at all, values live in memory for this session
// only and the log says so. The game must run without a writable home, and callers need no
// second code path.
//
// Failed reads and writes are logged and never thrown. Use from one thread at a time.
class SqlitePrefsStore final : public PrefsStore {
public:
    // Stand-ins for a failing disk, for tests.
    struct Faults {
        // Runs before each row a commit writes, with its key; false fails that write as a full
        // disk would.
        std::function<bool(std::string_view key)> beforeWrite;
        // Treats the data folder as one the game may not write.
        bool readOnlyFolder = false;
    };

    static std::unique_ptr<SqlitePrefsStore> open(const std::filesystem::path& dir);
    static std::unique_ptr<SqlitePrefsStore> open(const std::filesystem::path& dir, Faults faults);

    // Commits what is still pending.
    ~SqlitePrefsStore() override;
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    std::optional<PrefValue> get(std::string_view key) const override;
    bool holds(std::string_view key) const override;
    void set(std::string_view key, const PrefValue& value) override;
    void commit() override;
    std::vector<std::pair<std::string, PrefValue>> entries() const override;

    // False when nothing reaches the disk: a read-only folder, or no usable file at all.
    bool persistent() const { return db_ != nullptr; }
    bool savesProgress() const override { return db_ && !failing_; }
    // True when the saved values came from a file the game may not write.
    bool readOnly() const { return readOnly_; }
    const std::filesystem::path& file() const { return file_; }
    Faults& faults() { return faults_; }

private:
    struct DbCloser {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalizer {
        void operator()(sqlite3_stmt* stmt) const;
    };

    SqlitePrefsStore(std::filesystem::path file, Faults faults);
    // Opens file_ for writing, checks it is ours and reads every value; returns an SQLite result
    // code, with the reason on failure.
    // With `load` false the values in memory stay as they are (a later connect after a failed
    // one, whose pending sets are the session's).
    int connect(std::string& reason, bool load, int busyTimeoutMs);
    // Reads every value of a file the game may not write; false if it cannot be read.
    bool loadReadOnly(std::string& reason);
    // Reads a copy of the file and its -wal in a temporary folder of our own.
    bool loadCopy(std::string& reason);
    // Reads the whole prefs table of db into values_.
    int loadAll(sqlite3* db, std::string& reason);
    // Commits, waiting at most that long for another program's lock.
    void commitWaiting(int busyTimeoutMs);
    static int prepareUpsert(sqlite3* db, std::unique_ptr<sqlite3_stmt, StmtFinalizer>& out,
                             std::string& reason);
    // Writes the pending sets in one transaction.
    int writePending(std::string& failedKey);

    std::filesystem::path file_;
    Faults faults_;
    std::unique_ptr<sqlite3, DbCloser> db_;
    // Declared after db_ so it is finalized before it closes.
    std::unique_ptr<sqlite3_stmt, StmtFinalizer> upsert_;
    // Every key's value; an empty one is a row that could not be read back.
    std::map<std::string, std::optional<PrefValue>, std::less<>> values_;
    // Sets since the last commit in the order they were made, one entry per key.
    std::vector<std::pair<std::string, PrefValue>> pending_;
    bool readOnly_ = false;
    bool newer_ = false;          // written by a newer version: read, never written or moved
    bool reconnect_ = false;      // could not be opened for writing; opening is tried at commits
    bool schemaPending_ = false;  // a fresh file: the table is made by the first commit
    bool changedSinceFailure_ = true;  // a failed commit is retried only once more was set
    bool failing_ = false;             // the last commit failed and the log said so
};

}  // namespace cs
