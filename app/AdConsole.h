#pragma once

#include <string>
#include <vector>

namespace cs {

class OfflineSdks;

// The console's `ad` command: `ad finish|skip|fail|close` ends the ad on screen, `ad state`
// describes every ad, `ad events` lists the events table without its clock columns. Fills the
// lines to print, or returns false with `error` filled.
bool adCommand(OfflineSdks& sdks, const std::string& sub, std::vector<std::string>& lines,
               std::string& error);

}  // namespace cs
