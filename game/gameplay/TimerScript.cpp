#include "game/gameplay/TimerScript.h"

#include <cmath>
#include <cstdio>

void TimerScript::fields(cs::FieldVisitor& v) {
    v("timerText", timerText);
    v("time", time);
    v("stopTimer", stopTimer);
    v("minutes", minutes);
    v("seconds", seconds);
    v("returnedTimer", returnedTimer);
}

void TimerScript::operations(cs::OperationList<TimerScript>& ops) {
    ops.op("ReturnTime", &TimerScript::ReturnTime);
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
