#pragma once

#include <string>
#include <string_view>

namespace cs {

// Whether `url` may be opened: an absolute http or https link with a host and no spaces or
// control characters.
bool isOpenableLink(std::string_view url);

// Opens a link in the system browser or store: xdg-open started without a shell, with the link
// as its one argument, in a session of its own and with nothing to read, and waited for on a
// thread of its own, so the game never waits on it (xdg-open can take seconds) and no zombie is
// left. Headless runs log the link instead. Refused links log an error.
void openLink(std::string_view url, bool headless);

// Link openers started and not yet exited.
int linkOpenersRunning();
// Waits until every link opener has exited: for tests.
void waitForLinkOpeners();

}  // namespace cs
