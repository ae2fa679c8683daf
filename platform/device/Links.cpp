#include "platform/device/Links.h"

#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/Log.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

namespace cs {
namespace {

struct Openers {
    std::mutex mutex;
    std::condition_variable exited;
    int running = 0;
};
Openers& openers() {
    static Openers* o = new Openers;  // never destroyed: a reaper thread may outlive main
    return *o;
}

#ifndef __EMSCRIPTEN__
// Waits for the opener on a detached thread, so the frame goes on at once.
void reapInBackground(pid_t pid) {
    {
        std::lock_guard lock(openers().mutex);
        openers().running++;
    }
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        std::lock_guard lock(openers().mutex);
        openers().running--;
        openers().exited.notify_all();
    }).detach();
}
#endif

}  // namespace

int linkOpenersRunning() {
    std::lock_guard lock(openers().mutex);
    return openers().running;
}

void waitForLinkOpeners() {
    std::unique_lock lock(openers().mutex);
    openers().exited.wait(lock, [] { return openers().running == 0; });
}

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
        log::error(Subsystem::Device, "refused to open link: " + std::string(url));
        return;
    }
    if (headless) {
        log::info(Subsystem::Device, "open link: " + std::string(url));
        return;
    }
#ifdef __EMSCRIPTEN__
    web::openInNewTab(url);
#else
    std::string program = "xdg-open";
    std::string arg(url);
    char* argv[] = {program.data(), arg.data(), nullptr};
    // Its own session, so a Ctrl-C meant for the game does not reach the browser it starts, and
    // /dev/null for input, so it never competes with a console script on standard input.
    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        log::error(Subsystem::Device, "could not start xdg-open for " + arg);
        return;
    }
    reapInBackground(pid);
#endif
}

}  // namespace cs
