#include "app/AdConsole.h"

#include "platform/sdk/OfflineSdks.h"

namespace cs {

bool adCommand(OfflineSdks& sdks, const std::string& sub, std::vector<std::string>& lines,
               std::string& error) {
    if (sub == "state") {
        lines.push_back("ads: " + sdks.describe());
        return true;
    }
    if (sub == "events") {
        for (const auto& e : sdks.storedEvents())
            lines.push_back("event: " + e.channel + " \"" + e.name + "\"" +
                            (e.status.empty() ? "" : " " + e.status) + " " + e.parameters);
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
        error = "ad takes finish, skip, fail, close, state or events";
        return false;
    }
    std::string what = sdks.coverName();
    if (!sdks.endCover(ending)) {
        error = "no ad on screen to " + sub;
        return false;
    }
    lines.push_back("ad: " + sub + " " + what);
    return true;
}

}  // namespace cs
