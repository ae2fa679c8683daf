#include "content/Arenas.h"

namespace cs::content {

// Each arena's own file.
Picture paintClubRoom();
std::vector<Ref<GameObject>> buildClubRoom(Engine& e);
Picture paintPoolHall();
std::vector<Ref<GameObject>> buildPoolHall(Engine& e);
Picture paintArcade();
std::vector<Ref<GameObject>> buildArcade(Engine& e);

namespace {

// The felt table under a glass lid; the pool table with six pockets and a ball return; the
// neon table with gaps in its rails over the hall floor.
constexpr Arena kArenas[] = {
    {"ClubRoom", "CLUB ROOM", "table-club", paintClubRoom, buildClubRoom},
    {"PoolHall", "POOL HALL", "table-pool", paintPoolHall, buildPoolHall},
    {"Arcade", "ARCADE", "table-arcade", paintArcade, buildArcade},
};

}  // namespace

std::span<const Arena> arenas() {
    return kArenas;
}

}  // namespace cs::content
