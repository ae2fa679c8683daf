#pragma once

#include <string>

// Every key the game keeps in the PrefsStore, in one place. Each key is only ever used with
// one kind.
namespace keys {

inline constexpr const char* TotalCoinsEarned = "TotalCoinsEarned";    // int, the coin balance
inline constexpr const char* FirstTimeComing_1 = "FirstTimeComing_1";  // int, first-run grant paid
inline constexpr const char* SelectedLevel = "SelectedLevel";          // int, level index
inline constexpr const char* SelectedEnvironment = "SelectedEnvironment";  // int, an arena
inline constexpr const char* team_name = "team_name";                      // string
inline constexpr const char* TotalLevelsUnlocked = "TotalLevelsUnlocked";  // int
inline constexpr const char* currentScore = "currentScore";                // int, versus wins
inline constexpr const char* ComingFromGP = "ComingFromGP";                // int, back from a level
inline constexpr const char* currentSelectedPlayer = "currentSelectedPlayer";  // int, car index
inline constexpr const char* TC_Consent = "TC_Consent";  // int, terms accepted
inline constexpr const char* SFXVol = "SFXVol";          // float
inline constexpr const char* MUSICVol = "MUSICVol";      // float
inline constexpr const char* Vol = "Vol";                // float

// Characters a team name may have: typed ones are cut to it, and so are saved ones on reading,
// since a hand-edited file may hold any length.
inline constexpr int team_name_characters = 16;

// "UnlockedPlayer" followed by the car index in decimal: 1 means owned.
inline std::string UnlockedPlayer(int carIndex) {
    return "UnlockedPlayer" + std::to_string(carIndex);
}

}  // namespace keys
