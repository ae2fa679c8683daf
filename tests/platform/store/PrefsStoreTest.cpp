/*
 * Tests a key/value preference store in two layers: a typed suite runs the same contract against
 * the in-memory and the SQLite store, and a fixture then stresses the SQLite file alone. Most of
 * the file tests follow one path: prepare a directory, open a store on it, set and commit values,
 * close it, and reopen to see what really reached the file. Failures come from bytes, SQL or locks
 * applied behind the store's back, from the fault hooks passed to open, or from child processes
 * that are killed or limited. A log capture is created just before the step under test, so error
 * counts cover that step. Closing order matters throughout: a store must be destroyed before its
 * file is damaged, compared byte for byte or opened by a child.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/MemoryPrefsStore.h"
#include "platform/store/SqlitePrefsStore.h"
#include "tests/support/TempDir.h"

namespace cs {
namespace {

namespace fs = std::filesystem;

// A fresh directory per test, removed afterwards.
class TempDir : public test::TempDir {
public:
    TempDir() : test::TempDir("carsoccer-store") {}
};

// Kind plus exact bits for floats, so comparing descriptions is bit-exact and failures readable.
std::string describe(const std::optional<PrefValue>& v) {
    if (!v) return "absent";
    if (const auto* i = std::get_if<int32_t>(&*v)) return "int " + std::to_string(*i);
    if (const auto* f = std::get_if<float>(&*v)) {
        // The bits tell apart what operator== would confuse: -0.0f prints bits 80000000 and 0.0f
        // prints 00000000, and a NaN matches itself. The %a text is exact too, so 0.25f reads as
        // 0x1p-2 (bits 3e800000).
        char text[64];
        std::snprintf(text, sizeof text, "float %a (bits %08x)", static_cast<double>(*f),
                      static_cast<unsigned>(std::bit_cast<uint32_t>(*f)));
        return text;
    }
    // std::get throws on an alternative other than these three, so a new kind of PrefValue needs
    // its own branch above. Concatenation goes by length, which keeps an embedded NUL in the
    // comparison.
    return "string \"" + std::get<std::string>(*v) + "\"";
}

// Matches a substring, and only in lines logged by the Store subsystem at Error level; a warning
// with the same text does not count.
bool loggedErrorContaining(const LogCapture& log, const std::string& text) {
    for (const auto& line : log.lines())
        if (line.subsystem == Subsystem::Store && line.level == LogLevel::Error &&
            line.text.find(text) != std::string::npos)
            return true;
    return false;
}

// A file that cannot be opened reads as an empty string, so callers compare with known, non-empty
// content.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes, std::streamoff at = 0) {
    // Opening for both input and output keeps the existing bytes, which lets a caller patch a few
    // of them at an offset. That mode fails when the file does not exist, so the second open
    // creates it.
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) out.open(path, std::ios::binary | std::ios::out);
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The start value is fixed, so equal sizes give equal bytes. A test can write garbage(8192) and
// later call it again to check that the moved file is unchanged.
std::string garbage(size_t size) {
    std::string bytes(size, '\0');
    uint32_t x = 12345;
    for (char& c : bytes) {
        x = x * 1664525u + 1013904223u;
        // Takes the top byte of the 32-bit state, since the low bits of such a generator repeat
        // with short periods.
        c = static_cast<char>(x >> 24);
    }
    return bytes;
}

// Returns void because ASSERT_EQ needs it. A failed open ends just this helper, and the calling
// test carries on with the failure recorded.
void execSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // SQLite sets error only on failure, and the message is streamed only then. Freeing the null
    // pointer left by a success does nothing.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
}

struct Case {
    std::string key;
    PrefValue value;
};

// Values at the edges of each kind, under keys that would break SQL built by pasting strings
// together. Keys must stay distinct, because setAll writes the whole list before expectAll reads
// it back. The string with a NUL needs its explicit length 3, or it would end after the first
// letter.
const std::vector<Case>& roundTripCases() {
    static const std::vector<Case> cases = {
        {"int.zero", int32_t{0}},
        {"int.negative", int32_t{-42}},
        {"int.min", std::numeric_limits<int32_t>::min()},
        {"int.max", std::numeric_limits<int32_t>::max()},
        {"float.tenth", 0.1f},
        {"float.negativeZero", -0.0f},
        {"float.max", FLT_MAX},
        {"float.denormal", std::numeric_limits<float>::denorm_min()},
        {"float.infinity", -std::numeric_limits<float>::infinity()},
        {"float.nan", std::numeric_limits<float>::quiet_NaN()},
        {"string.empty", std::string()},
        {"string.unicode", std::string("Tor! \u26bd Gr\u00f6\u00dfe \u65e5\u672c\u8a9e")},
        {"string.embeddedNul", std::string("a\0b", 3)},
        {"'; DROP TABLE prefs; --", std::string("it's \"quoted\"; really")},
        {"", int32_t{7}},
        {"schl\u00fcssel.\u2713", 1.5f},
    };
    return cases;
}

// Does not commit. A test that reopens the file afterwards relies on the store's destruction to
// save.
void setAll(PrefsStore& store) {
    for (const auto& c : roundTripCases()) store.set(c.key, c.value);
}

// Compares descriptions rather than values, so a wrong kind fails as well as a wrong number, and
// the NaN case can pass.
void expectAll(const PrefsStore& store) {
    for (const auto& c : roundTripCases())
        EXPECT_EQ(describe(store.get(c.key)), describe(c.value)) << "key " << c.key;
}

// --- Behaviour every store shares ---

struct MemoryStore {
    static std::unique_ptr<PrefsStore> open(const fs::path&) {
        return std::make_unique<MemoryPrefsStore>();
    }
};
struct SqliteStore {
    static std::unique_ptr<PrefsStore> open(const fs::path& dir) {
        return SqlitePrefsStore::open(dir);
    }
};

// The directory is declared before the store, so it exists when the store opens and is removed
// after the store has closed. T needs just a static open(path) returning a PrefsStore.
template <typename T>
class PrefsStoreContract : public ::testing::Test {
protected:
    TempDir dir_;
    std::unique_ptr<PrefsStore> store_ = T::open(dir_.path());
};

struct StoreNames {
    template <typename T>
    static std::string GetName(int) {
        // Anything that is not MemoryStore is called Sqlite, so a third store type needs a case
        // here to get its own name.
        return std::is_same_v<T, MemoryStore> ? "Memory" : "Sqlite";
    }
};
using StoreTypes = ::testing::Types<MemoryStore, SqliteStore>;
TYPED_TEST_SUITE(PrefsStoreContract, StoreTypes, StoreNames);

// Reads back through the same open store, without commit or reopen; survival in the file is tested
// separately below.
TYPED_TEST(PrefsStoreContract, EveryKindRoundTripsExactly) {
    setAll(*this->store_);
    expectAll(*this->store_);
}

// Kinds are never converted on reading: the int 3 read as a float gives the default 9.0, not 3.0.
TYPED_TEST(PrefsStoreContract, ReadsGiveTheDefaultWhenAbsentOrOfAnotherKind) {
    PrefsStore& s = *this->store_;
    EXPECT_FALSE(s.get("missing").has_value());
    EXPECT_EQ(s.getInt("missing", 5), 5);
    EXPECT_EQ(s.getFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(s.getString("missing", "fallback"), "fallback");

    s.setInt("int", 3);
    s.setFloat("float", 0.5f);
    s.setString("string", "x");
    EXPECT_EQ(s.getFloat("int", 9.0f), 9.0f);
    EXPECT_EQ(s.getString("int", "d"), "d");
    EXPECT_EQ(s.getInt("float", 9), 9);
    EXPECT_EQ(s.getString("float", "d"), "d");
    EXPECT_EQ(s.getInt("string", 9), 9);
    EXPECT_EQ(s.getFloat("string", 9.0f), 9.0f);
}

// A key holds one value of one kind. After "three" is stored over 3, getInt must give its default
// -1 rather than the old number.
TYPED_TEST(PrefsStoreContract, RewritingAKeyReplacesItsKind) {
    PrefsStore& s = *this->store_;
    s.setInt("key", 3);
    s.setString("key", "three");
    EXPECT_EQ(describe(s.get("key")), describe(std::string("three")));
    EXPECT_EQ(s.getInt("key", -1), -1);
    s.setFloat("key", 0.25f);
    EXPECT_EQ(describe(s.get("key")), describe(0.25f));
}

TYPED_TEST(PrefsStoreContract, AFreshStoreSavesProgress) {
    EXPECT_TRUE(this->store_->savesProgress());
}

// --- The SQLite file ---

class SqlitePrefsStoreTest : public ::testing::Test {
protected:
    fs::path file() const { return dir_.path() / "prefs.sqlite3"; }
    TempDir dir_;
};

// The inner scope ends without a commit, so closing the store has to save everything. The key
// written first as an int and then as a string must come back as the string.
TEST_F(SqlitePrefsStoreTest, ValuesAndKindsSurviveReopening) {
    LogCapture log;
    {
        auto store = SqlitePrefsStore::open(dir_.path());
        ASSERT_TRUE(store->persistent());
        EXPECT_EQ(store->file(), file());
        setAll(*store);
        store->setInt("rewritten", 1);
        store->setString("rewritten", "one");
    }
    auto store = SqlitePrefsStore::open(dir_.path());
    expectAll(*store);
    EXPECT_EQ(describe(store->get("rewritten")), describe(std::string("one")));
    for (const auto& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

// Reads the file through a separate read-only connection, so it sees what is saved rather than
// what a store holds in memory, and cannot create a file by accident. Gives -1 when the open or
// the query fails or the value is NULL; with several rows the last one wins.
int queryInt(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_exec(
            db, sql,
            [](void* out, int, char** row, char**) {
                *static_cast<int*>(out) = row[0] ? std::atoi(row[0]) : -1;
                // A nonzero return would make sqlite3_exec stop with an abort error.
                return 0;
            },
            &value, nullptr);
    sqlite3_close(db);
    return value;
}

TEST_F(SqlitePrefsStoreTest, AFreshFileGetsItsTableWithTheFirstKeysEvenAfterAFailedFirstSave) {
    LogCapture log;
    int refusals = 1;
    SqlitePrefsStore::Faults faults;
    // Refuses the first write and allows those after it: refusals is 1 at the first call, so 1 <=
    // 0 is false, then 0 <= 0 is true. It is captured by reference and therefore declared before
    // the store that calls the hook.
    faults.beforeWrite = [&](std::string_view) { return refusals-- <= 0; };
    auto store = SqlitePrefsStore::open(dir_.path(), faults);
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(queryInt(file(), "SELECT count(*) FROM sqlite_schema"), 0) << "nothing saved yet";
    store->setInt("coins", 10);
    store->commit();  // refused: the table goes back with the keys
    EXPECT_EQ(queryInt(file(), "SELECT count(*) FROM sqlite_schema"), 0);
    // A second store on the same file has none of the first one's unsaved values, so -1 shows that
    // coins did not reach the disk.
    EXPECT_EQ(SqlitePrefsStore::open(dir_.path())->getInt("coins", -1), -1);

    store->setInt("level", 2);
    // Sets only level since the refusal, yet coins must be saved as well: a refused key stays
    // pending until a later commit succeeds.
    store->commit();
    EXPECT_EQ(queryInt(file(), "PRAGMA user_version"), 1);
    auto reopened = SqlitePrefsStore::open(dir_.path());
    EXPECT_EQ(reopened->getInt("coins"), 10);
    EXPECT_EQ(reopened->getInt("level"), 2);
    size_t errors = 0;
    for (const auto& line : log.lines()) errors += line.level == LogLevel::Error;
    EXPECT_EQ(errors, 1u) << "only the refused save is reported";
}

std::string childKey(int32_t i) {
    return "key." + std::to_string(i);
}

// Mixes the kinds over the child's writes.
PrefValue childValue(int32_t i) {
    // Depends on i alone, so the parent can recompute what the killed child wrote: 0 gives the int
    // -1000, 1 gives 0.1f, 2 gives "value 2", and 3 is an int again, -979.
    switch (i % 3) {
        case 0:
            return PrefValue{i * 7 - 1000};
        case 1:
            return PrefValue{static_cast<float>(i) * 0.1f};
        default:
            return PrefValue{"value " + std::to_string(i)};
    }
}

// Runs in the forked child and never returns into the test body. Its exit codes 2 and 3 reach the
// parent as a normal exit, which fails the check for SIGKILL there and shows the status.
[[noreturn]] void writeUntilKilled(const fs::path& dir, int reportFd) {
    auto store = SqlitePrefsStore::open(dir);
    if (!store->persistent()) _exit(2);
    for (int32_t i = 0;; ++i) {
        // Both sets belong to one commit, so after a kill "latest" and the numbered key must agree
        // on how far the writer came.
        store->set(childKey(i), childValue(i));
        store->setInt("latest", i);
        store->commit();
        // Reported only once both sets are committed; dies of SIGPIPE if the parent is gone.
        if (write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
    }
}

// Collects one int32_t from as many partial reads as it takes. False means end of file or a read
// error, and value may then be partly overwritten, so callers use it only after true.
bool readReport(int fd, int32_t& value) {
    auto* bytes = reinterpret_cast<char*>(&value);
    size_t got = 0;
    while (got < sizeof value) {
        const ssize_t n = read(fd, bytes + got, sizeof value - got);
        // A signal that interrupts the read is no end of data, so the read is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

TEST_F(SqlitePrefsStoreTest, KillWhileWritingLosesNoCommittedValue) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a browser or node has no fork() to kill a writer with";
#endif
    constexpr size_t kReportsBeforeKill = 100;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The parent has no store open at this point; an SQLite connection must not be carried across
    // a fork.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // With the read end closed here, the parent holds the last one, so its death turns the
        // next report into SIGPIPE instead of leaving a writer running.
        close(fds[0]);
        writeUntilKilled(dir_.path(), fds[1]);
    }
    // Without this the parent would itself keep the pipe open for writing, and the second read
    // loop would never see end of file.
    close(fds[1]);

    std::vector<int32_t> reported;
    int32_t i = 0;
    while (reported.size() < kReportsBeforeKill && readReport(fds[0], i)) reported.push_back(i);
    // Reports already in the pipe survive the kill and stand for finished commits, so they are
    // drained afterwards and checked too.
    kill(child, SIGKILL);  // the child is writing without pause, so this lands mid-write
    while (readReport(fds[0], i)) reported.push_back(i);
    close(fds[0]);
    int status = 0;
    // Waiting until the child is gone also ensures that its file locks are released before the
    // store is reopened.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    ASSERT_GE(reported.size(), kReportsBeforeKill);

    auto store = SqlitePrefsStore::open(dir_.path());
    ASSERT_TRUE(store->persistent());
    for (size_t n = 0; n < reported.size(); ++n) {
        ASSERT_EQ(reported[n], static_cast<int32_t>(n));
        ASSERT_EQ(describe(store->get(childKey(reported[n]))), describe(childValue(reported[n])));
    }
    // May be ahead of the last report: if the child dies after committing 121 but before reporting
    // it, the parent last heard 120 while the file says 121.
    EXPECT_GE(store->getInt("latest", -1), reported.back());
}

// Five ways to make the file unusable, each in its own directory so that the first free name is
// .corrupt-1 every time. The store must set the file aside, log it and start empty, and what it
// saves then must survive a reopen.
TEST_F(SqlitePrefsStoreTest, UnusableFileIsMovedAsideAndAFreshStoreStarts) {
    struct Damage {
        const char* name;
        std::function<void(const fs::path& dir, const fs::path& file)> apply;
    };
    const std::vector<Damage> damages = {
        {"garbage bytes",
         [](const fs::path&, const fs::path& file) { writeFile(file, garbage(8192)); }},
        {"damaged pages behind an intact header",
         [](const fs::path& dir, const fs::path& file) {
             {
                 // Forty values of 1000 bytes make the file longer than the damaged range, bytes
                 // 4096 to 16383, so the overwrite hits stored pages rather than appending. The
                 // scope closes the store first, so that it cannot write over the damage.
                 auto store = SqlitePrefsStore::open(dir);
                 for (int32_t i = 0; i < 40; ++i) store->set(childKey(i), std::string(1000, 'x'));
             }
             writeFile(file, garbage(3 * 4096), 4096);
         }},
        {"a freelist pointing past the end",
         [](const fs::path& dir, const fs::path& file) {
             // The temporary store is destroyed at the end of this statement, so the file is
             // complete before its header is patched. The patch needs the explicit length 8
             // because its bytes begin with NUL.
             SqlitePrefsStore::open(dir)->setInt(childKey(0), 1);
             // Header fields at 32 and 36: first freelist page 9999, three free pages.
             writeFile(file, std::string("\0\0\x27\x0f\0\0\0\x03", 8), 32);
         }},
        {"a directory in its place",
         [](const fs::path&, const fs::path& file) { fs::create_directories(file / "inside"); }},
        {"a prefs table of another shape",
         [](const fs::path&, const fs::path& file) {
             execSql(file, "CREATE TABLE prefs (key TEXT, value TEXT)");
         }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        const fs::path dir = dir_.path() / damage.name;
        const fs::path file = dir / "prefs.sqlite3";
        fs::create_directories(dir);
        damage.apply(dir, file);

        LogCapture log;
        auto store = SqlitePrefsStore::open(dir);
        ASSERT_TRUE(store->persistent());
        EXPECT_TRUE(loggedErrorContaining(log, file.string() + " is unusable"));
        EXPECT_TRUE(fs::exists(dir / "prefs.sqlite3.corrupt-1"));

        // Two of the damages saved this key beforehand; finding it would mean that the old file is
        // still in use.
        EXPECT_FALSE(store->get(childKey(0)).has_value());
        store->setInt("fresh", 1);
        // Closes the store so that the reopen below reads from the file.
        store.reset();
        EXPECT_EQ(SqlitePrefsStore::open(dir)->getInt("fresh"), 1);
    }
}

// An earlier set-aside file must not be overwritten: corrupt-1 is taken, so the database becomes
// corrupt-2 and its log corrupt-2-wal.
TEST_F(SqlitePrefsStoreTest, MovedAsideFileTakesTheFirstFreeNameWithItsCompanions) {
    const fs::path old = dir_.path() / "prefs.sqlite3.corrupt-1";
    writeFile(old, "older damage");
    writeFile(file(), garbage(8192));
    // SQLite pairs a -wal with its database by name, so one left behind would lie beside the fresh
    // file as if it belonged to it.
    writeFile(dir_.path() / "prefs.sqlite3-wal", "stray log");

    auto store = SqlitePrefsStore::open(dir_.path());
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(readFile(old), "older damage");
    EXPECT_EQ(readFile(dir_.path() / "prefs.sqlite3.corrupt-2"), garbage(8192));
    EXPECT_EQ(readFile(dir_.path() / "prefs.sqlite3.corrupt-2-wal"), "stray log");
}

TEST_F(SqlitePrefsStoreTest, WithNowhereToWriteValuesLiveInMemory) {
    // A regular file in the middle of the path makes creating the directory fail for any user,
    // root included, so no permissions are needed.
    writeFile(dir_.path() / "blocker", "a file where a directory should be");
    LogCapture log;
    auto store = SqlitePrefsStore::open(dir_.path() / "blocker" / "data");
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(loggedErrorContaining(log, "kept in memory only"));
    store->setFloat("volume", 0.75f);
    EXPECT_EQ(store->getFloat("volume"), 0.75f);
}

TEST_F(SqlitePrefsStoreTest, AfterAFailedWriteReadsKeepTheNewValueAndSavingResumesLater) {
    auto store = SqlitePrefsStore::open(dir_.path());
    store->setInt("volume", 1);
    // Saves 1 before the trigger exists; this is the value the file must still hold while later
    // saves are refused.
    store->commit();
    // The trigger lives in the database file, so inserts made by the already open store run into
    // it as well.
    execSql(file(),
            "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); "
            "END");

    LogCapture log;
    store->setInt("volume", 2);
    store->commit();
    store->setInt("level", 3);
    store->commit();
    EXPECT_EQ(store->getInt("volume"), 2);  // the run goes on with what the player did
    EXPECT_EQ(store->getInt("level"), 3);
    size_t errors = 0;
    for (const auto& line : log.lines()) errors += line.level == LogLevel::Error;
    EXPECT_EQ(errors, 1u) << "one line for a disk that keeps refusing";
    EXPECT_TRUE(loggedErrorContaining(log, "cannot save 'volume'"));
    // A separate store sees the file's state: still 1, although the running store answers 2.
    EXPECT_EQ(SqlitePrefsStore::open(dir_.path())->getInt("volume"), 1);

    execSql(file(), "DROP TRIGGER refuse");
    // Only level changes after the trigger is gone, but volume 2 from the refused commit has to be
    // written with it.
    store->setInt("level", 4);
    store->commit();
    auto reopened = SqlitePrefsStore::open(dir_.path());
    EXPECT_EQ(reopened->getInt("volume"), 2);
    EXPECT_EQ(reopened->getInt("level"), 4);
}

// Runs `body` in a child process and returns its wait status.
int inChild(const std::function<void()>& body) {
    // Assertions made in the child would not reach the parent's results, so bodies report through
    // exit codes or a signal. The child leaves through _exit and never returns into the test,
    // whose cleanup would delete the directory the parent still uses.
    const pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

bool killedBySigkill(int status) {
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST_F(SqlitePrefsStoreTest, AKillBetweenTwoWritesOfOneCommitKeepsNeither) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a browser or node has no fork() to kill a writer with";
#endif
    {
        // Closed before the fork, so the child opens its own connection and the parent has a known
        // state, 500 and 0, to compare with.
        auto store = SqlitePrefsStore::open(dir_.path());
        store->setInt("coins", 500);
        store->setInt("car1", 0);
    }
    const int status = inChild([&] {
        SqlitePrefsStore::Faults faults;
        faults.beforeWrite = [](std::string_view key) {
            // SIGKILL cannot be caught, so no destructor or rollback runs in the child. The next
            // open must recover by itself and show 500 and 0, never 100 with 0, which would be
            // coins spent without the car.
            if (key == "car1") kill(getpid(), SIGKILL);
            return true;
        };
        auto store = SqlitePrefsStore::open(dir_.path(), faults);
        store->setInt("coins", 100);
        store->setInt("car1", 1);
        store->commit();
    });
    ASSERT_TRUE(killedBySigkill(status)) << "status " << status;
    auto store = SqlitePrefsStore::open(dir_.path());
    EXPECT_EQ(store->getInt("coins"), 500);
    EXPECT_EQ(store->getInt("car1"), 0);
}

TEST_F(SqlitePrefsStoreTest, ForeignFilesAreMovedAsideAndOursFromBeforeTheStampAreKept) {
    struct Foreign {
        const char* name;
        const char* sql;
    };
    // The first three nearly match the expected table and differ in one trait, so checking the
    // table's name would not be enough. The last one has the right columns and is rejected for its
    // version alone.
    const Foreign foreign[] = {
        {"no primary key", "CREATE TABLE prefs (key TEXT NOT NULL, kind INTEGER NOT NULL, value)"},
        {"an INTEGER value column",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value "
         "INTEGER)"},
        {"one more NOT NULL column",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value, "
         "extra TEXT NOT NULL)"},
        {"another program's table", "CREATE TABLE scores (who TEXT, points INTEGER)"},
        {"a version no build writes",
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value); "
         "PRAGMA user_version = -7"},
    };
    for (const auto& f : foreign) {
        SCOPED_TRACE(f.name);
        const fs::path dir = dir_.path() / f.name;
        fs::create_directories(dir);
        execSql(dir / "prefs.sqlite3", f.sql);

        LogCapture log;
        auto store = SqlitePrefsStore::open(dir);
        ASSERT_TRUE(store->persistent());
        EXPECT_TRUE(loggedErrorContaining(log, "not a carsoccer prefs file"));
        EXPECT_TRUE(fs::exists(dir / "prefs.sqlite3.corrupt-1"));
        // The text "12" is chosen for the INTEGER column case: SQLite would store it there as the
        // number 12, and it would no longer read back as a string.
        store->setString("name", "12");
        store.reset();
        EXPECT_EQ(describe(SqlitePrefsStore::open(dir)->get("name")), describe(std::string("12")));
    }

    // The right table without a stamp has user_version 0, the SQLite default. It must be accepted
    // in place, with no error and no move.
    execSql(file(),
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value); "
            "INSERT INTO prefs VALUES ('TotalCoinsEarned', 0, 5000)");
    LogCapture log;
    EXPECT_EQ(SqlitePrefsStore::open(dir_.path())->getInt("TotalCoinsEarned"), 5000);
    EXPECT_FALSE(fs::exists(dir_.path() / "prefs.sqlite3.corrupt-1"));
    for (const auto& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST_F(SqlitePrefsStoreTest, DamagedValuesSayOnceAndLeaveTheOtherKeysAlone) {
    {
        auto store = SqlitePrefsStore::open(dir_.path());
        store->setInt("TotalCoinsEarned", 5000);
    }
    // The store above has saved a key, so the table exists. The value column has no declared type,
    // so SQLite keeps these values as given: text under kind 0, 99999999999 beyond the int32_t
    // maximum of 2147483647, 1e300 beyond the float range, and a blob under kind 2.
    execSql(file(),
            "INSERT INTO prefs VALUES ('FirstTimeComing_1', 0, 'yes'); "
            "INSERT INTO prefs VALUES ('big', 0, 99999999999); "
            "INSERT INTO prefs VALUES ('huge', 1, 1e300); "
            "INSERT INTO prefs VALUES ('blob', 2, x'00ff'); "
            "INSERT INTO prefs VALUES ('team_name', 0, 12)");

    LogCapture log;
    auto store = SqlitePrefsStore::open(dir_.path());
    // Repeated reads show that a damaged key is logged once: five keys read five times give 5
    // lines, not 25.
    for (int read = 0; read < 5; ++read) {
        EXPECT_EQ(store->getInt("FirstTimeComing_1", -1), -1);
        // The key still counts as held although its value is unreadable, so a caller can tell
        // damage from a key never saved.
        EXPECT_TRUE(store->holds("FirstTimeComing_1"));
        EXPECT_EQ(store->getInt("big", -1), -1);
        EXPECT_EQ(store->getFloat("huge", -1), -1);
        EXPECT_EQ(store->getString("blob", "d"), "d");
        EXPECT_EQ(store->getString("team_name", "d"), "d");  // an integer where a name belongs
        EXPECT_EQ(store->getInt("TotalCoinsEarned"), 5000);
    }
    std::vector<std::string> errors;
    for (const auto& line : log.lines())
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    ASSERT_EQ(errors.size(), 5u) << "one line per damaged key";
    for (const char* key : {"'FirstTimeComing_1'", "'big'", "'huge'", "'blob'", "'team_name'"})
        EXPECT_TRUE(loggedErrorContaining(log, key)) << key;

    store->setInt("big", 1);  // saving a key again mends it
    EXPECT_EQ(store->getInt("big"), 1);
}

TEST_F(SqlitePrefsStoreTest, AReadOnlyFolderIsPlayedWithAndSaysSoOnce) {
    {
        auto store = SqlitePrefsStore::open(dir_.path());
        store->setInt("SelectedLevel", 4);
        store->setString("team_name", "Owls");
    }
    LogCapture log;
    SqlitePrefsStore::Faults faults;
    // Makes the store treat the folder as read-only without touching permissions, so it also works
    // when the tests run as root.
    faults.readOnlyFolder = true;
    auto store = SqlitePrefsStore::open(dir_.path(), faults);
    EXPECT_TRUE(store->readOnly());
    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(store->getInt("SelectedLevel"), 4);
    EXPECT_EQ(store->getString("team_name"), "Owls");
    store->setInt("SelectedLevel", 5);
    store->commit();
    EXPECT_EQ(store->getInt("SelectedLevel"), 5);
    std::vector<std::string> errors;
    for (const auto& line : log.lines())
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("progress will not be saved"), std::string::npos) << errors[0];
    // Closing must not save either: the 5 lived in memory only, and the reopened file still says
    // 4.
    store.reset();
    EXPECT_EQ(SqlitePrefsStore::open(dir_.path())->getInt("SelectedLevel"), 4);
    EXPECT_FALSE(fs::exists(dir_.path() / "prefs.sqlite3.corrupt-1"));
}

TEST_F(SqlitePrefsStoreTest, AFolderTheUserMayNotWriteIsFoundToBeReadOnly) {
    {
        auto store = SqlitePrefsStore::open(dir_.path());
        store->setInt("SelectedLevel", 4);
    }
    // Root may write anywhere, so the check runs as an ordinary user where it can.
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    const int status = inChild([&] {
        // The group is dropped first, because after setuid the process no longer has the right to
        // change it. Codes 10 and 11 mean that the setup was impossible and lead to a skip; 12 and
        // 13 are failures of the store.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        // An ordinary user who owns the folder may still write to it and leaves here, so the rest
        // runs after a drop from root.
        if (access(dir_.path().c_str(), W_OK) == 0) _exit(11);
        auto store = SqlitePrefsStore::open(dir_.path());
        if (!store->readOnly()) _exit(12);
        if (store->getInt("SelectedLevel") != 4) _exit(13);
        _exit(0);
    });
    // Restored before the assertions, which may leave the test early, so the directory can be
    // removed in any case.
    fs::permissions(dir_.path(), fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    if (WEXITSTATUS(status) == 10 || WEXITSTATUS(status) == 11)
        GTEST_SKIP() << "cannot make a folder this user may not write";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A store that saved `coins` and closed cleanly, leaving only the file behind.
void saveCoins(const fs::path& dir, int32_t coins) {
    // The temporary store closes at the end of this statement and saves without a commit. Removing
    // a companion that is already gone just returns false.
    SqlitePrefsStore::open(dir)->setInt("TotalCoinsEarned", coins);
    for (const char* companion : {"-wal", "-shm"})
        fs::remove(dir / (std::string("prefs.sqlite3") + companion));
}

TEST_F(SqlitePrefsStoreTest, AFileLockedByAnotherProgramIsPlayedWithAndSavedOnceTheLockGoes) {
    saveCoins(dir_.path(), 777);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &holder), SQLITE_OK);
    // Exclusive locking mode shuts out readers as well as writers, so the store cannot even read
    // the file in the ordinary way, yet must still show 777.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN IMMEDIATE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);

    LogCapture log;
    auto store = SqlitePrefsStore::open(dir_.path());
    EXPECT_EQ(store->getInt("TotalCoinsEarned"), 777) << "the saved coins, not a fresh start";
    EXPECT_FALSE(store->savesProgress());
    EXPECT_TRUE(loggedErrorContaining(log, "progress cannot be saved right now"));
    store->setInt("TotalCoinsEarned", 900);
    store->commit();  // still locked
    EXPECT_FALSE(store->savesProgress());
    EXPECT_EQ(store->getInt("TotalCoinsEarned"), 900);

    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode the COMMIT alone keeps the file locked; closing the connection
    // releases it.
    sqlite3_close(holder);
    store->setInt("SelectedLevel", 2);
    // Saves the 900 set during the lock together with the new level, and savesProgress turns true
    // again.
    store->commit();
    EXPECT_TRUE(store->savesProgress());
    store.reset();
    auto reopened = SqlitePrefsStore::open(dir_.path());
    EXPECT_EQ(reopened->getInt("TotalCoinsEarned"), 900) << "nothing earned while locked is lost";
    EXPECT_EQ(reopened->getInt("SelectedLevel"), 2);
    EXPECT_FALSE(fs::exists(dir_.path() / "prefs.sqlite3.corrupt-1"));
}

TEST_F(SqlitePrefsStoreTest, AWriterHoldingTheLockDefersSavingToALaterCommit) {
    auto store = SqlitePrefsStore::open(dir_.path());
    store->setInt("TotalCoinsEarned", 100);
    store->commit();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // Takes the write lock without changing anything. Others may still read, but the store's
    // commit cannot start its own write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture log;
    store->setInt("TotalCoinsEarned", 350);
    store->commit();  // gives up after a short wait instead of holding the frame
    EXPECT_FALSE(store->savesProgress());
    EXPECT_EQ(store->getInt("TotalCoinsEarned"), 350);
    EXPECT_TRUE(loggedErrorContaining(log, "will try again"));

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store->setInt("SelectedLevel", 3);
    // The first commit after the lock is gone carries the deferred 350 along with the new key.
    store->commit();
    EXPECT_TRUE(store->savesProgress());
    store.reset();
    auto reopened = SqlitePrefsStore::open(dir_.path());
    EXPECT_EQ(reopened->getInt("TotalCoinsEarned"), 350);
    EXPECT_EQ(reopened->getInt("SelectedLevel"), 3);
}

TEST_F(SqlitePrefsStoreTest, AFullDiskAtStartIsPlayedWithAndSavedOnceThereIsRoom) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a browser or node has no fork() or file size limit";
#endif
    saveCoins(dir_.path(), 777);
    // Measured after the clean close, so the limit set below equals the saved file's size and any
    // growth past it fails.
    const auto size = static_cast<rlim_t>(fs::file_size(file()));
    // A file size limit stands in for a full disk: no room for the -shm and -wal beside the
    // file. It holds in a child process only, and needs no privileges.
    const int status = inChild([&] {
        // The default action of this signal ends the process. Ignored, a write past the limit
        // fails with an error the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t hard = limit.rlim_max;
        // Lowers just the soft limit. The hard one stays, so the child may raise the soft limit
        // again without privileges.
        limit.rlim_cur = size;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
        auto store = SqlitePrefsStore::open(dir_.path());
        if (store->getInt("TotalCoinsEarned") != 777) _exit(11);
        if (store->savesProgress()) _exit(12);
        store->setInt("TotalCoinsEarned", 900);
        store->commit();
        if (store->savesProgress()) _exit(13);
        limit.rlim_cur = hard;  // room again
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(14);
        store->setInt("SelectedLevel", 2);
        // With room again, this commit must also save the 900 that could not be written before.
        store->commit();
        if (!store->savesProgress()) _exit(15);
        _exit(0);
    });
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    ASSERT_EQ(WEXITSTATUS(status), 0);
    auto store = SqlitePrefsStore::open(dir_.path());
    EXPECT_EQ(store->getInt("TotalCoinsEarned"), 900);
    EXPECT_EQ(store->getInt("SelectedLevel"), 2);
    EXPECT_FALSE(fs::exists(dir_.path() / "prefs.sqlite3.corrupt-1"));
}

TEST_F(SqlitePrefsStoreTest, AFileOfANewerVersionIsReadAndNeverWrittenOrMoved) {
    // Version 2 is above the 1 this store stamps. Such a file is readable but not ours to change,
    // unlike the -7 above, which is moved aside.
    execSql(file(),
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value); "
            "INSERT INTO prefs VALUES ('TotalCoinsEarned', 0, 777); PRAGMA user_version = 2");
    const std::string before = readFile(file());
    LogCapture log;
    {
        auto store = SqlitePrefsStore::open(dir_.path());
        EXPECT_EQ(store->getInt("TotalCoinsEarned"), 777);
        EXPECT_FALSE(store->savesProgress());
        EXPECT_TRUE(loggedErrorContaining(log, "newer version"));
        // The change is visible in this run, but neither the commit nor the close at the end of
        // the scope may write it.
        store->setInt("TotalCoinsEarned", 5);
        store->commit();
        EXPECT_EQ(store->getInt("TotalCoinsEarned"), 5);
    }
    EXPECT_EQ(readFile(file()), before) << "not a byte changed, journal mode included";
    EXPECT_FALSE(fs::exists(dir_.path() / "prefs.sqlite3.corrupt-1"));
    EXPECT_FALSE(fs::exists(dir_.path() / "prefs.sqlite3-wal"));
}

TEST_F(SqlitePrefsStoreTest, ALinkInPlaceOfTheFileIsNeverFollowed) {
    const fs::path elsewhere = dir_.path() / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path target = elsewhere / "other.sqlite3";
    // The target is a valid prefs file holding 777, so following the link would show up twice: as
    // a coin value in the store and as changed bytes in the target.
    execSql(target,
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value); "
            "INSERT INTO prefs VALUES ('TotalCoinsEarned', 0, 777)");
    const std::string before = readFile(target);
    const fs::path dir = dir_.path() / "data";
    fs::create_directories(dir);
    fs::create_symlink(target, dir / "prefs.sqlite3");

    LogCapture log;
    auto store = SqlitePrefsStore::open(dir);
    EXPECT_TRUE(loggedErrorContaining(log, "symbolic link"));
    EXPECT_TRUE(store->persistent()) << "a fresh file of our own";
    EXPECT_FALSE(store->get("TotalCoinsEarned").has_value());
    store->setInt("TotalCoinsEarned", 5);
    store.reset();
    EXPECT_EQ(readFile(target), before);
    EXPECT_FALSE(fs::exists(elsewhere / "other.sqlite3-wal"));
    EXPECT_FALSE(fs::exists(elsewhere / "other.sqlite3-shm"));
    // The link itself was renamed, not the file it points to, so it must still be a link under the
    // new name.
    EXPECT_TRUE(fs::is_symlink(dir / "prefs.sqlite3.corrupt-1"));
    EXPECT_EQ(SqlitePrefsStore::open(dir)->getInt("TotalCoinsEarned"), 5);
}

TEST_F(SqlitePrefsStoreTest, AReadOnlyFolderWithAWalButNoShmShowsWhatTheWalHolds) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a browser or node has no fork()";
#endif
    saveCoins(dir_.path(), 100);
    // A run that ended without closing the file: its last save is in the -wal only.
    const int status = inChild([&] {
        // Releasing the pointer and leaving through _exit keep the destructor from running. A
        // normal close would move the -wal content into the file and remove the case under test.
        auto store = SqlitePrefsStore::open(dir_.path()).release();
        store->setInt("TotalCoinsEarned", 777);
        store->commit();
        _exit(0);
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    // Confirms the setup: with an empty -wal, 777 would not be waiting there and the test would
    // prove nothing.
    ASSERT_GT(fs::file_size(dir_.path() / "prefs.sqlite3-wal"), 0u);
    // SQLite normally finds its way in a -wal through the -shm index. Here it is missing and may
    // not be created in a read-only folder, yet 777 must be read rather than the 100 in the main
    // file.
    fs::remove(dir_.path() / "prefs.sqlite3-shm");

    LogCapture log;
    SqlitePrefsStore::Faults faults;
    faults.readOnlyFolder = true;
    auto store = SqlitePrefsStore::open(dir_.path(), faults);
    EXPECT_TRUE(store->readOnly());
    EXPECT_EQ(store->getInt("TotalCoinsEarned"), 777);
    EXPECT_FALSE(fs::exists(dir_.path() / "prefs.sqlite3-shm")) << "nothing made in the folder";
}

// --- Where the data lives ---

class EnvOverride {
public:
    // Sets a variable for the lifetime of the object; a null value unsets it, while "" sets it to
    // empty. The name is kept as a pointer and must outlive the object, as the literals used below
    // do.
    EnvOverride(const char* name, const char* value) : name_(name) {
        // Copied into a string, because setenv may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvOverride() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    // Empty when the variable was not set before, so the destructor unsets it instead of leaving
    // an empty one.
    std::optional<std::string> old_;
};

TEST(DefaultDataDir, PrefersXdgThenHomeThenTheAccountsHome) {
    struct Row {
        const char* xdg;
        const char* home;
        const char* expected;  // null: the account's home, as the user database gives it
    };
    // An unset, empty or relative XDG_DATA_HOME falls through to HOME, and an unset or relative
    // HOME falls through to the account's home.
    const Row rows[] = {
        {"/xdg/data", "/home/p", "/xdg/data/carsoccer"},
        {nullptr, "/home/p", "/home/p/.local/share/carsoccer"},
        {"", "/home/p", "/home/p/.local/share/carsoccer"},
        {"relative/data", "/home/p", "/home/p/.local/share/carsoccer"},
        {nullptr, nullptr, nullptr},
        {nullptr, "relative/home", nullptr},
    };
    // Asked before the loop changes HOME, so the expected value comes from the untouched
    // environment.
    const fs::path account = accountHome();
    const fs::path fromAccount =
        account.empty() ? fs::path("./carsoccer-data") : account / ".local/share/carsoccer";
    // Keeps the last row meaningful: if the fallback equalled the path built from the relative
    // HOME, using that HOME by mistake would pass unnoticed.
    EXPECT_NE(fromAccount, fs::path("relative/home/.local/share/carsoccer"));
    for (const auto& row : rows) {
        // Both overrides end with the loop body, so one row's values do not leak into the next.
        EnvOverride xdg("XDG_DATA_HOME", row.xdg);
        EnvOverride home("HOME", row.home);
        EXPECT_EQ(defaultDataDir(), row.expected ? fs::path(row.expected) : fromAccount)
            << "XDG_DATA_HOME=" << (row.xdg ? row.xdg : "(unset)")
            << " HOME=" << (row.home ? row.home : "(unset)");
    }
}

}  // namespace
}  // namespace cs
