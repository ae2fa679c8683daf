#pragma once

#include <cmath>
#include <cstdio>
#include <string>

// The clocks' labels: seconds rounded half to even, written with at least two digits.
inline std::string twoDigits(float value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(std::nearbyint(value)));
    return buf;
}
