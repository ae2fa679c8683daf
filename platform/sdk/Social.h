#pragma once

#include <functional>
#include <string>
#include <vector>

namespace cs {

// The social SDK: initialisation with a completion and a hide/show-game callback, app
// activation and a login with read permissions. Callbacks run on the main thread.
class SocialSdk {
public:
    virtual ~SocialSdk() = default;
    virtual bool isInitialized() const = 0;
    virtual void initialize(std::function<void()> done,
                            std::function<void(bool isGameShown)> hideGame) = 0;
    virtual void activateApp() = 0;
    virtual void logInWithReadPermissions(const std::vector<std::string>& permissions) = 0;
};

}  // namespace cs
