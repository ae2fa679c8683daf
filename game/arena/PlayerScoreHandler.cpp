/*
 * Accumulates points in one 32-bit score, forming each sum in 64 bits so that it can be checked
 * before it is stored.
 */
#include "game/arena/PlayerScoreHandler.h"

#include <limits>

using namespace cs;

void PlayerScoreHandler::fields(FieldVisitor& v) {
    v("PlayerScore", PlayerScore);
}

void PlayerScoreHandler::operations(OperationList<PlayerScoreHandler>& ops) {
    ops.op("SetScore", &PlayerScoreHandler::SetScore);
}

void PlayerScoreHandler::SetScore(int temp) {
    // A score that would overflow stays at the limit.
    int64_t sum = int64_t{PlayerScore} + temp;
    // With PlayerScore at 2147483640, adding 10 gives 2147483650, stored as 2147483647.
    if (sum > std::numeric_limits<int32_t>::max()) sum = std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) sum = std::numeric_limits<int32_t>::min();
    PlayerScore = static_cast<int32_t>(sum);
}
