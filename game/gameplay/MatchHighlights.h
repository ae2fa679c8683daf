#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/TextLabel.h"

// The HIGHLIGHTS control of the outcome dialogs and the banner over a goal played again. The
// goals themselves are played by the application, which keeps the match's recording.
class MatchHighlights : public cs::Component {
    CS_COMPONENT(MatchHighlights)
public:
    // What plays a match's goals again: the window, which owns the recording.
    struct Host {
        virtual ~Host() = default;
        virtual void playHighlights() = 0;
    };
    static Host* host;  // none: headless runs, where the controls stay hidden

    std::vector<cs::Ref<cs::GameObject>> controls;  // HIGHLIGHTS of each outcome dialog
    cs::Ref<cs::GameObject> banner;                 // over a goal played again
    cs::Ref<cs::TextLabel> bannerText;

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<MatchHighlights>& ops);

    // Asks the host to play the match's goals (bound to the HIGHLIGHTS controls).
    void playHighlights();
    // Shows the banner over goal `goal` of `goals`, with the score it made.
    void showGoal(int goal, int goals, int playerScore, int npcScore);

protected:
    // A control shows once a goal has fallen, where a host can play it.
    void onLateUpdate() override;
};
