/*
 * Keeps the handlers in an immutable shared list: each change copies it, edits the copy and swaps
 * the pointer, so a running raise is never disturbed.
 */
#include "game/services/RewardedEvent.h"

#include "platform/core/StaticRef.h"

RewardedEvent::RewardedEvent() : list_(std::make_shared<const std::vector<RewardedHandler>>()) {
    // The registration holds this object's address, so the destructor has to withdraw it.
    cs::detail::registerStaticRef(this, [](void* p) { static_cast<RewardedEvent*>(p)->clear(); });
}

RewardedEvent::~RewardedEvent() {
    cs::detail::unregisterStaticRef(this);
}

void RewardedEvent::subscribe(RewardedHandler handler) {
    auto next = std::make_shared<std::vector<RewardedHandler>>(*list_);
    next->push_back(std::move(handler));
    list_ = std::move(next);
}

void RewardedEvent::unsubscribe(const RewardedHandler& handler) {
    // Searches from the back: removing A from A, B, A leaves A, B. An empty list ends the loop at
    // once.
    for (size_t i = list_->size(); i-- > 0;)
        if ((*list_)[i] == handler) {
            auto next = std::make_shared<std::vector<RewardedHandler>>(*list_);
            next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
            list_ = std::move(next);
            return;
        }
}

bool RewardedEvent::contains(const RewardedHandler& handler) const {
    for (const auto& h : *list_)
        if (h == handler) return true;
    return false;
}

void RewardedEvent::raise() const {
    auto snapshot = list_;  // what a handler subscribes or removes waits for the next raise
    for (const auto& h : *snapshot)
        if (h.call) h.call();
}

void RewardedEvent::clear() {
    // A fresh list, never null, since the other methods dereference list_ unchecked.
    list_ = std::make_shared<const std::vector<RewardedHandler>>();
}
