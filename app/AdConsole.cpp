/*
 * Adds three forms of one console command to the table. They share a name and are told apart by
 * their keyword. Each handler keeps a copy of `sdks` and calls it when the command runs, not when
 * it is registered.
 */
#include "app/AdConsole.h"

#include "app/ConsoleCommands.h"
#include "platform/sdk/OfflineSdks.h"

namespace cs {

using console::Args;
using console::Param;
using console::Phase;

void addAdCommands(console::CommandTable& table, std::function<OfflineSdks&()> sdks,
                   std::function<void(const std::string&)> print) {
    table.add("ad", Phase::AfterBoot, {Param::keyword({"finish", "skip", "fail", "close"})},
              "ends the ad on screen: watched to its end, skipped, failed or closed",
              [sdks, print](const Args& a) {
                  const std::string& how = a[1].text;
                  // The table lets only the four listed words reach this handler, so what is left
                  // after three tests is "close".
                  const CoverEnding ending = how == "finish" ? CoverEnding::Finish
                                             : how == "skip" ? CoverEnding::Skip
                                             : how == "fail" ? CoverEnding::Fail
                                                             : CoverEnding::Close;
                  OfflineSdks& s = sdks();
                  // Read before the ad is ended, so the printed line names the ad that was on
                  // screen.
                  std::string what = s.coverName();
                  // `fail` throws, so nothing is printed when no ad was ended.
                  if (!s.endCover(ending)) console::fail("no ad on screen to " + how);
                  print("ad: " + how + " " + what);
              });
    table.add("ad", Phase::AfterBoot, {Param::keyword({"state"})},
              "prints the state of every ad and the video SDK",
              [sdks, print](const Args&) { print("ads: " + sdks().describe()); });
    table.add("ad", Phase::AfterBoot, {Param::keyword({"events"})},
              "prints the events table, one row a line", [sdks, print](const Args&) {
                  // An empty status is left out together with its space.
                  for (const auto& e : sdks().storedEvents())
                      print("event: " + e.channel + " \"" + e.name + "\"" +
                            (e.status.empty() ? "" : " " + e.status) + " " + e.parameters);
              });
}

}  // namespace cs
