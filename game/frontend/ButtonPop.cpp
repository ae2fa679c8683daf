/*
 * Pulses an object's scale with two tweens, each starting the other when it ends.
 */
#include "game/frontend/ButtonPop.h"

#include "platform/tween/ScaleTween.h"

using namespace cs;

void ButtonPop::fields(FieldVisitor& v) {
    v("upScale", upScale);
    v("downScale", downScale);
    v("time", time);
    v("scaleUp", scaleUp);
}

// Either operation starts the loop even when scaleUp is false, as onStart alone checks that flag.
void ButtonPop::operations(OperationList<ButtonPop>& ops) {
    ops.op("ScaleUp", &ButtonPop::ScaleUp).op("ScaleDown", &ButtonPop::ScaleDown);
}

void ButtonPop::ScaleUp() {
    ScaleTween::scale(gameObject(), upScale, time, easeType, [this] { ScaleDown(); });
}

void ButtonPop::ScaleDown() {
    ScaleTween::scale(gameObject(), downScale, time, Ease::Linear, [this] { ScaleUp(); });
}
