#include "game/gameplay/TimerScript.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"

void TimerScript::fields(cs::FieldVisitor& v) {
    v("timerText", timerText);
    v("time", time);
    v("stopTimer", stopTimer);
    v("minutes", minutes);
    v("seconds", seconds);
    v("returnedTimer", returnedTimer);
}

void TimerScript::operations(cs::OperationList<TimerScript>& ops) {
    ops.op("ReturnTime", &TimerScript::ReturnTime)
        .op("StartCoundownTimer", &TimerScript::StartCoundownTimer);
}

std::string TimerScript::ReturnTime() {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::floor(time / 60.0f)));
    minutes = buf;
    // Round half to even, as the clocks' other labels do.
    std::snprintf(buf, sizeof buf, "%02d",
                  static_cast<int>(std::nearbyint(std::fmod(time, 60.0f))));
    seconds = buf;
    returnedTimer = minutes + " : " + seconds;
    return returnedTimer;
}

namespace {
std::string twoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}
}  // namespace

void TimerScript::onStart() {
    startSequence(StartCoundownTimer());
}

cs::Sequence TimerScript::StartCoundownTimer() {
    while (!stopTimer) {
        time -= engine().deltaTime();
        co_await cs::wait(0.01);
        // Minutes from the whole division, seconds rounded on their own: 119.6 s reads 01:60.
        minutes = twoDigits(static_cast<int>(std::floor(time / 60.0f)));
        seconds = twoDigits(static_cast<int>(std::nearbyint(std::fmod(time, 60.0f))));
        if (timerText) {
            timerText->text = minutes + ":" + seconds;
            timerText->color = time < 10 ? cs::Color::red() : cs::Color::white();
        }
    }
}

void TimerScript::onLateUpdate() {
    if (time <= 0.5f && !stopTimer) stopTimer = true;
}
