#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One subscriber of the rewarded-video completion event: a target object and a method, and
// what calling them does. Two handlers are equal when target and method both are.
struct RewardedHandler {
    std::shared_ptr<const void> target;
    std::string method;
    std::function<void()> call;

    bool operator==(const RewardedHandler& o) const {
        return target == o.target && method == o.method;
    }
};

// An ordered list of handlers that may hold one handler more than once. Subscribing and
// unsubscribing put a new list in place of the old as a whole, so a raise keeps calling the
// list as it stood when it began. Reset with every engine teardown, like the singletons.
class RewardedEvent {
public:
    RewardedEvent();
    ~RewardedEvent();
    RewardedEvent(const RewardedEvent&) = delete;
    RewardedEvent& operator=(const RewardedEvent&) = delete;

    // Appends, also when an equal handler is already there.
    void subscribe(RewardedHandler handler);
    // Removes the last equal entry; nothing when there is none.
    void unsubscribe(const RewardedHandler& handler);
    // Calls every handler of the list as it stands now, in order.
    void raise() const;
    size_t size() const { return list_->size(); }
    bool contains(const RewardedHandler& handler) const;
    void clear();

private:
    std::shared_ptr<const std::vector<RewardedHandler>> list_;
};
