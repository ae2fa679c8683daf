/*
 * Matches the notice to whether progress can be saved, calling setActive only when its state has
 * to change.
 */
#include "game/frontend/SaveNotice.h"

#include "platform/core/Engine.h"

using namespace cs;

void SaveNotice::fields(FieldVisitor& v) {
    v("notice", notice);
}

void SaveNotice::refresh() {
    const bool show = !engine().prefs().savesProgress();
    if (notice && notice->activeSelf() != show) notice->setActive(show);
}
