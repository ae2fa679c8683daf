#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace cs {

// One analytics or social call as a real build would send it.
struct StoredEvent {
    std::string time;     // UTC, ISO 8601
    double gameTime = 0;  // unscaled seconds since the run started
    std::string channel;  // "progression", "custom" or "social"
    std::string name;
    std::string status;      // progression status; empty otherwise
    std::string parameters;  // JSON object
};

// The events table in the data directory (events.sqlite3), so a developer can read with
// sqlite3 what the game would have sent. A file that cannot be opened leaves the events in
// memory for the run, with an error line. Used from the SDK worker thread only.
class EventStore {
public:
    // An empty path keeps the table in memory.
    explicit EventStore(const std::filesystem::path& file);
    ~EventStore();
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    void record(const StoredEvent& e);
    std::vector<StoredEvent> all() const;

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    // Logs a write the table refused, once until one succeeds again.
    void failed(const std::string& why);

    std::unique_ptr<sqlite3, Closer> db_;
    bool failing_ = false;
};

}  // namespace cs
