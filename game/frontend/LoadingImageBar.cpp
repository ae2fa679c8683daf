/*
 * Steps an object's picture through l1 to l4 as long as the sequence runs, one cycle taking 4 *
 * 0.5 = 2 seconds.
 */
#include "game/frontend/LoadingImageBar.h"

#include "platform/ui/Image.h"

using namespace cs;

void LoadingImageBar::fields(FieldVisitor& v) {
    v("l1", l1);
    v("l2", l2);
    v("l3", l3);
    v("l4", l4);
}

void LoadingImageBar::operations(OperationList<LoadingImageBar>& ops) {
    ops.op("LoadingImage", &LoadingImageBar::LoadingImage);
}

Sequence LoadingImageBar::LoadingImage() {
    // One loop stands for the sequence starting itself again after each cycle.
    for (;;) {
        for (const std::string* picture : {&l1, &l2, &l3, &l4}) {
            // Looked up again at each step, so a missing Image skips a picture without ending the
            // loop.
            if (auto image = gameObject().getComponent<Image>()) image->picture = *picture;
            co_await wait(0.5);
        }
    }
}
