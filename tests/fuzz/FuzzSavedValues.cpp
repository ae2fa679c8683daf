// The saved-values file: whatever a damaged disk or another program left in prefs.sqlite3, the
// store opens, reads every key the game uses in every kind, saves and reopens without crashing.
//
// An input starting with "SQL\n" is run as SQL on a fresh file first (tables, rows and triggers
// of any shape, fast to mutate); any other input is the file's bytes as they stand.
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/store/SqlitePrefsStore.h"

namespace {

namespace fs = std::filesystem;

const fs::path& workDir() {
    static const fs::path dir = [] {
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        return base / ("carsoccer-fuzz-" + std::to_string(getpid()));
    }();
    return dir;
}

// Only what builds a database in place: no other files, no extensions, bounded work.
int authorize(void*, int action, const char* a, const char*, const char*, const char*) {
    switch (action) {
        case SQLITE_ATTACH:
        case SQLITE_DETACH:
            return SQLITE_DENY;
        case SQLITE_PRAGMA:
            return a && std::strcmp(a, "user_version") == 0 ? SQLITE_OK : SQLITE_DENY;
        default:
            return SQLITE_OK;
    }
}

int stopLongWork(void* steps) {
    return ++*static_cast<int*>(steps) > 2000;
}

void runSql(const fs::path& file, std::string_view sql) {
    // VACUUM INTO writes a file of its choosing and asks no authorizer.
    std::string lower(sql);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("vacuum") != std::string::npos) return;

    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        int steps = 0;
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
        sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_set_authorizer(db, authorize, nullptr);
        sqlite3_progress_handler(db, 100, stopLongWork, &steps);
        sqlite3_exec(db, std::string(sql).c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

const char* const kKeys[] = {"TotalCoinsEarned",
                             "FirstTimeComing_1",
                             "SelectedLevel",
                             "team_name",
                             "UnlockedPlayer0",
                             "SFXVol",
                             "DailyReward_Day",
                             "",
                             "k"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet =
        (cs::log::setSink([](cs::LogLevel, cs::Subsystem, std::string_view) {}), true);
    (void)quiet;
    const fs::path& dir = workDir();
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.sqlite3";
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.substr(0, 4) == "SQL\n") {
        runSql(file, input.substr(4));
    } else {
        std::ofstream(file, std::ios::binary)
            .write(input.data(), static_cast<std::streamsize>(input.size()));
    }

    for (int round = 0; round < 2; ++round) {
        auto store = cs::SqlitePrefsStore::open(dir);
        for (const char* key : kKeys) {
            store->getInt(key, 7);
            store->getFloat(key, 0.5f);
            store->getString(key, "x");
            store->holds(key);
        }
        store->setInt("TotalCoinsEarned", 50);
        store->setString("team_name", "Owls");
        store->commit();
        // The in-memory view is the truth whether or not the file took the write.
        if (store->getInt("TotalCoinsEarned") != 50 || store->getString("team_name") != "Owls")
            __builtin_trap();
    }
    fs::remove_all(dir, ec);
    return 0;
}
