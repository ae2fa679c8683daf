#include "platform/core/StaticRef.h"

#include <algorithm>
#include <vector>

namespace cs {
namespace {
struct Slot {
    void* slot;
    void (*reset)(void*);
};
std::vector<Slot>& slots() {
    // Never destroyed: StaticRefs in other files may unregister during exit.
    static auto* s = new std::vector<Slot>;
    return *s;
}
}  // namespace

namespace detail {
void registerStaticRef(void* slot, void (*reset)(void*)) {
    slots().push_back({slot, reset});
}
void unregisterStaticRef(void* slot) {
    auto& s = slots();
    s.erase(std::remove_if(s.begin(), s.end(), [&](const Slot& x) { return x.slot == slot; }),
            s.end());
}
}  // namespace detail

void resetStaticRefs() {
    for (auto& s : slots()) s.reset(s.slot);
}

}  // namespace cs
