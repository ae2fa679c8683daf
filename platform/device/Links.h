#pragma once

#include <string>
#include <string_view>

namespace cs {

// Whether `url` may be opened: an absolute http or https link with a host and no spaces or
// control characters.
bool isOpenableLink(std::string_view url);

// Opens a link in the system browser or store: xdg-open started without a shell, with the link
// as its one argument. Headless runs log the link instead. Refused links log an error.
void openLink(std::string_view url, bool headless);

}  // namespace cs
