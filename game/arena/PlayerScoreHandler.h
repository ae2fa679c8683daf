/*
 * Declares a component whose score changes by the amount passed in, so a negative argument lowers
 * it.
 */
#pragma once

#include "platform/core/Component.h"

// Holds a score.
class PlayerScoreHandler : public cs::Component {
    CS_COMPONENT(PlayerScoreHandler)
public:
    int32_t PlayerScore = 0;

    void fields(cs::FieldVisitor& v) override;
    static void operations(cs::OperationList<PlayerScoreHandler>& ops);

    void SetScore(int temp);  // adds temp
    int GetScore() const { return PlayerScore; }
};
