/*
 * Runs the navigation system through real start-ups that share a folder, and checks where each
 * run's mesh came from: a fresh bake, the file an earlier run left, or memory of the same run.
 * Each GameRun builds a scene and boots it, baking or loading on the way, and the tests then read
 * the reported source and the file's bytes. Files are compared byte for byte, so the tests rest on
 * equal inputs baking to equal bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/nav/NavMeshSystem.h"
#include "tests/support/NavTestWorld.h"
#include "tests/support/TempDir.h"

using namespace cs;
using cs::test::NavTestWorld;
namespace fs = std::filesystem;

namespace {

using Source = NavMeshSystem::TileSource;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller starts a run that reads it.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A ground with a wall across it, baked as one run of the game would with tiles kept in
// `folder`; the run's memory of earlier bakes is dropped first, as a new process starts.
struct GameRun {
    GameRun(const fs::path& folder, float wallX = 0, float agentRadius = 2)
        : world([wallX](Engine& e) {
              NavTestWorld::ground(e);
              NavTestWorld::box(e, "Wall", {wallX, 1, 0}, {1, 2, 20});
          }) {
        // Radius and folder are set before boot(), since boot is what makes the mesh from them.
        // Without forgetRunTiles() a later run could take its tile from memory and never look at
        // the file.
        NavMeshSystem::forgetRunTiles();
        world.nav().settings.agentRadius = agentRadius;
        world.nav().setTileFolder(folder);
        world.boot();
    }
    Source source() { return world.nav().lastTileSource(); }
    NavTestWorld world;
};

TEST(NavTileFile, ABakedTileIsKeptAndTheNextRunLoadsTheSameMesh) {
    test::TempDir dir("carsoccer-nav");
    const fs::path file = dir.path() / "scene-0.navtile";
    Vec3 first;
    {
        GameRun run(dir.path());
        EXPECT_EQ(run.source(), Source::Baked);
        ASSERT_TRUE(fs::exists(file));
        // The point is 0.5 from the wall's centre line, nearer than the agent radius of 2, so the
        // answer depends on how the mesh was cut round the wall.
        first = *run.world.nav().nearestPoint({0.5f, 0, 8}, 20);
    }
    const std::string bytes = readBytes(file);
    GameRun again(dir.path());
    EXPECT_EQ(again.source(), Source::File);
    EXPECT_EQ(*again.world.nav().nearestPoint({0.5f, 0, 8}, 20), first);
    EXPECT_EQ(readBytes(file), bytes) << "a good file is left alone";

    // A scene built again in the same run takes its tile from memory.
    again.world.engine().loadScene(0);
    again.world.frames(1);
    EXPECT_EQ(again.source(), Source::KeptInRun);
}

struct Spoil {
    const char* name;
    std::function<void(const fs::path& file)> spoil;
    float wallX = 0, agentRadius = 2;  // the inputs of the run that finds the file
};

class SpoiltTile : public ::testing::TestWithParam<Spoil> {};

// Three runs follow the spoiling. The reference bakes in its own folder to give the expected
// bytes, the second must reject the spoilt file and overwrite it, and the third must load the
// replacement, which shows that it was written whole.
TEST_P(SpoiltTile, IsBakedAgainAndReplaced) {
    test::TempDir dir("carsoccer-nav");
    const fs::path file = dir.path() / "scene-0.navtile";
    { GameRun run(dir.path()); }
    GetParam().spoil(file);

    std::string good;
    {
        GameRun reference(dir.path() / "reference", GetParam().wallX, GetParam().agentRadius);
        good = readBytes(dir.path() / "reference" / "scene-0.navtile");
    }
    {
        GameRun run(dir.path(), GetParam().wallX, GetParam().agentRadius);
        EXPECT_EQ(run.source(), Source::Baked);
        EXPECT_TRUE(run.world.nav().hasMesh());
        EXPECT_EQ(readBytes(file), good) << "the file now holds this run's bake";
    }
    GameRun next(dir.path(), GetParam().wallX, GetParam().agentRadius);
    EXPECT_EQ(next.source(), Source::File);
}

// Flips one bit, counting from the end: 1 is the last byte. The file must hold at least `fromEnd`
// bytes, or the index wraps round.
void flipByteAt(const fs::path& file, size_t fromEnd) {
    std::string bytes = readBytes(file);
    bytes[bytes.size() - fromEnd] ^= 0x40;
    writeBytes(file, bytes);
}

// The last two cases leave the file intact and change the run instead: the wall moves from 0 to 3,
// or the radius drops from 2 to 1.5. A sound file baked from other inputs must be refused too.
INSTANTIATE_TEST_SUITE_P(
    Files, SpoiltTile,
    ::testing::Values(
        Spoil{"Truncated",
              [](const fs::path& f) {
                  std::string b = readBytes(f);
                  writeBytes(f, b.substr(0, b.size() / 2));
              }},
        Spoil{"Empty", [](const fs::path& f) { writeBytes(f, ""); }},
        Spoil{"ByteFlippedInTheTile", [](const fs::path& f) { flipByteAt(f, 100); }},
        Spoil{"ByteFlippedInTheChecksum", [](const fs::path& f) { flipByteAt(f, 1); }},
        Spoil{"NotATileAtAll", [](const fs::path& f) { writeBytes(f, std::string(4096, 'x')); }},
        Spoil{"BakedBeforeTheWallMoved", [](const fs::path&) {}, 3.0f},
        Spoil{"BakedForAnotherCarSize", [](const fs::path&) {}, 0.0f, 1.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavTileFile, AFolderThatCannotBeWrittenStillGetsAMesh) {
    test::TempDir dir("carsoccer-nav");
    // A plain file stands where the folder should be, so no tile can be stored under that path.
    writeBytes(dir.path() / "file", "not a folder");
    GameRun run(dir.path() / "file");
    EXPECT_EQ(run.source(), Source::Baked);
    EXPECT_TRUE(run.world.nav().hasMesh());
}

}  // namespace
