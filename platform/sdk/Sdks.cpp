/*
 * Keeps the run's one set of SDK pointers, which it does not own.
 */
#include "platform/sdk/Sdks.h"

namespace cs {
namespace {
Sdks& installed() {
    static Sdks s;
    return s;
}
}  // namespace

const Sdks& Sdks::current() {
    return installed();
}

void Sdks::install(const Sdks& sdks) {
    installed() = sdks;
}

}  // namespace cs
