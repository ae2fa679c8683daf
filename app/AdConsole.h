#pragma once

#include <functional>
#include <string>

namespace cs {

class OfflineSdks;
namespace console {
class CommandTable;
}

// Registers the console's `ad` commands: `ad finish|skip|fail|close` ends the ad on screen,
// `ad state` describes every ad, `ad events` lists the events table without its clock columns.
// `sdks` is asked for the running game's SDKs; `print` prints one output line.
void addAdCommands(console::CommandTable& table, std::function<OfflineSdks&()> sdks,
                   std::function<void(const std::string&)> print);

}  // namespace cs
