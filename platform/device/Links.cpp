#include "platform/device/Links.h"

#include <cctype>
#include <string>

#include "platform/core/Log.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#else
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

namespace cs {

bool isOpenableLink(std::string_view url) {
    std::string_view rest;
    if (url.substr(0, 7) == "http://")
        rest = url.substr(7);
    else if (url.substr(0, 8) == "https://")
        rest = url.substr(8);
    else
        return false;
    if (rest.empty() || rest[0] == '/' || rest[0] == '-') return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

void openLink(std::string_view url, bool headless) {
    if (!isOpenableLink(url)) {
        log::error("refused to open link: " + std::string(url));
        return;
    }
    if (headless) {
        log::info("open link: " + std::string(url));
        return;
    }
#ifdef __EMSCRIPTEN__
    web::openInNewTab(url);
#else
    std::string program = "xdg-open";
    std::string arg(url);
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        log::error("could not start xdg-open for " + arg);
        return;
    }
    // xdg-open hands the link over and exits at once; reap it so no zombie is left.
    int status = 0;
    waitpid(pid, &status, 0);
#endif
}

}  // namespace cs
