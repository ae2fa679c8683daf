/*
 * Remembers the requested sleep timeout and passes it to the handler, if one is set. Installing a
 * handler does not replay the stored value; it hears the next setSleepTimeout().
 */
#include "platform/device/Display.h"

namespace cs::display {
namespace {
struct State {
    int timeout = 0;  // the system's own setting
    std::function<void(int)> handler;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void setSleepTimeout(int seconds) {
    state().timeout = seconds;
    if (state().handler) state().handler(seconds);
}

int sleepTimeout() {
    return state().timeout;
}

void setSleepHandler(std::function<void(int)> handler) {
    state().handler = std::move(handler);
}

}  // namespace cs::display
