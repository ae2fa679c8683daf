/*
 * Each time it is enabled, picks one texture name for each of two shared materials and writes it
 * into the material itself.
 */
#include "game/arena/ApplyRandomTexture.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace cs;

namespace {

// An empty set leaves the material as it is: there is nothing to pick from.
void pick(Engine& e, const std::shared_ptr<Material>& material,
          const std::vector<std::string>& textures, const char* field) {
    if (textures.empty()) {
        log::info(Subsystem::Game,
                  std::string("ApplyRandomTexture: ") + field + " is empty; texture kept");
        return;
    }
    // The index relies on range leaving out its upper bound: three textures must give 0, 1 or 2.
    // The draw happens even when there is no material to change.
    int32_t i = e.random().range(0, static_cast<int32_t>(textures.size()));
    if (material) material->texture = textures[static_cast<size_t>(i)];
}

}  // namespace

void ApplyRandomTexture::fields(FieldVisitor& v) {
    v("poolCarpets", poolCarpets);
    v("poolWoods", poolWoods);
}

void ApplyRandomTexture::onEnable() {
    pick(engine(), poolCarpet, poolCarpets, "poolCarpets");
    pick(engine(), poolWood, poolWoods, "poolWoods");
}
