/*
 * Links the outcome dialogs' controls to a replay host and fills the goal banner. A press is
 * passed on to the shared static host, and each late update shows or hides the controls by host
 * and score.
 */
#include "game/gameplay/MatchHighlights.h"

#include <string>

#include "game/gameplay/GameplayScript_Handler.h"

using namespace cs;

MatchHighlights::Host* MatchHighlights::host = nullptr;

void MatchHighlights::fields(FieldVisitor& v) {
    v("controls", controls);
    v("banner", banner);
    v("bannerText", bannerText);
}

void MatchHighlights::operations(OperationList<MatchHighlights>& ops) {
    ops.op("playHighlights", &MatchHighlights::playHighlights);
}

void MatchHighlights::playHighlights() {
    if (host) host->playHighlights();
}

void MatchHighlights::showGoal(int goal, int goals, int playerScore, int npcScore) {
    if (banner) banner->setActive(true);
    if (bannerText)
        bannerText->text = "GOAL " + std::to_string(goal) + " OF " + std::to_string(goals) +
                           "     " + std::to_string(playerScore) + " : " + std::to_string(npcScore);
}

void MatchHighlights::onLateUpdate() {
    auto& game = GameplayScript_Handler::gsh;
    // At 0 : 0 the sum is 0 and the controls stay hidden; 1 : 0 is enough to show them.
    const bool show = host && game && game->playerScore + game->npcScore > 0;
    for (auto& c : controls)
        if (c && c->activeSelf() != show) c->setActive(show);
}
