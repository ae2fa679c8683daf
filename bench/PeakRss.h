#pragma once

#include <fstream>
#include <string>

// The process's resident set in KiB: now (VmRSS) or its peak so far (VmHWM); 0 off Linux.
inline long residentKib(bool peak) {
    std::ifstream status("/proc/self/status");
    const std::string key = peak ? "VmHWM:" : "VmRSS:";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return 0;
}
