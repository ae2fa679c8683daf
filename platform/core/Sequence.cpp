/*
 * Notes in the sequence's state when a wait began, in time and frames, and its length.
 */
#include "platform/core/Sequence.h"

#include "platform/core/Engine.h"

namespace cs {

void WaitAwaiter::await_suspend(Sequence::Handle h) const {
    SequenceState* s = h.promise().state;
    Engine& e = Engine::current();
    s->waitStart = e.time();
    s->waitSeconds = seconds;
    s->waitFrame = e.frameCount();
}

}  // namespace cs
