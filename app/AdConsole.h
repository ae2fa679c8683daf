#pragma once

#include <string>

namespace cs {

class OfflineSdks;

// The console's `ad` command: `ad finish|skip|fail|close` ends the ad on screen, `ad state`
// describes every ad. Returns the line to print, or false with `error` filled.
bool adCommand(OfflineSdks& sdks, const std::string& sub, std::string& line, std::string& error);

}  // namespace cs
