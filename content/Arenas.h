#pragma once

#include <span>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/ui/Pictures.h"

namespace cs {
class Engine;
class GameObject;
}  // namespace cs

namespace cs::content {

// One row per arena (environment), in environment order: environment i is the gameplay scene
// of build index i + 1 and the menu's i-th table button. Adding a row (and the arena's own
// file) adds an arena everywhere: scene list, menu, pictures and the tests that go through
// every arena.
struct Arena {
    const char* scene;    // the gameplay scene's name
    const char* label;    // the menu button's text
    const char* picture;  // the name of the menu's picture of the table
    Picture (*paint)();   // paints that picture
    // Builds the table (root "Table", goals and "Edges" inside), everything that brings a
    // ball or a car back when it leaves, the room round it and its look, and returns the level
    // templates its controller spawns.
    std::vector<Ref<GameObject>> (*build)(Engine& e);
};

std::span<const Arena> arenas();

}  // namespace cs::content
