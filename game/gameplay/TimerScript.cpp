/*
 * Runs a countdown as a sequence begun in onStart, which takes frame time off the clock and
 * refreshes the label until the late update raises the stop flag.
 */
#include "game/gameplay/TimerScript.h"

#include <cmath>
#include <cstdio>

#include "game/gameplay/ClockText.h"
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

// Minutes are not padded here, so 65 s gives "1 : 05"; the call overwrites minutes and seconds,
// which the countdown recomputes before each label write.
std::string TimerScript::ReturnTime() {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::floor(time / 60.0f)));
    minutes = buf;
    seconds = twoDigits(std::fmod(time, 60.0f));
    returnedTimer = minutes + " : " + seconds;
    return returnedTimer;
}

void TimerScript::onStart() {
    startSequence(StartCoundownTimer());
}

cs::Sequence TimerScript::StartCoundownTimer() {
    // The flag is tested between passes, so a pass already waiting still writes the label once;
    // clearing the flag after the loop has ended does not resume it.
    while (!stopTimer) {
        time -= engine().deltaTime();
        co_await cs::wait(0.01);
        // Minutes from the whole division, seconds rounded on their own: 119.6 s reads 01:60.
        minutes = twoDigits(std::floor(time / 60.0f));
        seconds = twoDigits(std::fmod(time, 60.0f));
        if (timerText) {
            timerText->text = minutes + ":" + seconds;
            timerText->color = time < 10 ? cs::Color::red() : cs::Color::white();
        }
    }
}

void TimerScript::onLateUpdate() {
    // Time up is half a second, not zero: a step from 0.51 to 0.49 ends the count and leaves time
    // at 0.49.
    if (time <= 0.5f && !stopTimer) stopTimer = true;
}
