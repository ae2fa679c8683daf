#include "app/AdConsole.h"

#include "platform/sdk/OfflineSdks.h"

namespace cs {

bool adCommand(OfflineSdks& sdks, const std::string& sub, std::string& line, std::string& error) {
    if (sub == "state") {
        line = "ads: " + sdks.describe();
        return true;
    }
    CoverEnding ending;
    if (sub == "finish")
        ending = CoverEnding::Finish;
    else if (sub == "skip")
        ending = CoverEnding::Skip;
    else if (sub == "fail")
        ending = CoverEnding::Fail;
    else if (sub == "close")
        ending = CoverEnding::Close;
    else {
        error = "ad takes finish, skip, fail, close or state";
        return false;
    }
    std::string what = sdks.coverName();
    if (!sdks.endCover(ending)) {
        error = "no ad on screen to " + sub;
        return false;
    }
    line = "ad: " + sub + " " + what;
    return true;
}

}  // namespace cs
