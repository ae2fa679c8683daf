/*
 * Checks the list of draws the render front end gathers from a running level, without a graphics
 * API. The list keeps renderers and instances in shared arrays, and its batches refer to them:
 * items holds indices into renderers, while first and count mark a range of instances. The tests
 * build a list, follow those references, then change the scene and build again, since a list shows
 * the world as it was when built.
 */
#include "platform/render/DrawList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/GameplayWorld.h"

namespace cs {
namespace {

constexpr int kW = 1280, kH = 720;

// A real level a few seconds in, gathered with no graphics API.
class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.bootLevel(1);
        world.controller().loadingScreenDisplayTime = 0;
        world.seconds(3);
    }
    // A renderer with a mesh of its own, `ahead` units along the main camera's view.
    MeshRenderer* place(float ahead) {
        // The position is worked out from the camera as it stands now, so place() has to run
        // before build() with no frames in between, or the camera may have moved on. A negative
        // distance lands behind it.
        auto cam = Camera::main(world.engine());
        auto g = world.engine().createObject("Probe");
        g->transform().setPosition(cam->transform().position() +
                                   cam->transform().forward() * ahead);
        auto mr = g->addComponent<MeshRenderer>();
        mr->mesh = Mesh::box({1, 1, 1});
        mr->material = Material::make(Color::white());
        return mr.get();
    }
    // Looks a renderer up through the batch indices, so it tells whether the renderer is really
    // drawn and not just listed in renderers.
    static bool batched(const std::vector<DrawBatch>& batches, const DrawList& list,
                        const MeshRenderer* mr) {
        for (const auto& b : batches)
            for (size_t i : b.items)
                if (list.renderers[i] == mr) return true;
        return false;
    }
    test::GameplayWorld world;
    RenderFrontEnd frontEnd;
};

TEST_F(DrawListTest, BatchesGroupByMeshAndMaterialWithTheirInstancesTogether) {
    DrawList list = frontEnd.build(world.engine(), kW, kH);
    ASSERT_TRUE(list.haveCamera);
    ASSERT_TRUE(list.sun) << "content places a sun";
    EXPECT_EQ(list.lamps.size(), 2u);
    ASSERT_FALSE(list.lits.empty());
    ASSERT_FALSE(list.casters.empty());
    EXPECT_FALSE(list.canvas.empty()) << "the HUD";

    std::set<std::pair<const Mesh*, const Material*>> lit;
    // Tracks the furthest end of any batch's instance range, over lit and shadow batches alike,
    // because both draw from the same array. A batch with first 5 and count 3 ends at 8.
    size_t next = 0;
    for (const DrawBatch& b : list.lits) {
        EXPECT_TRUE(lit.insert({b.mesh, b.material}).second) << "one batch per mesh and material";
        for (size_t i : b.items) {
            EXPECT_EQ(list.renderers[i]->mesh.get(), b.mesh);
            EXPECT_EQ(list.renderers[i]->material.get(), b.material);
        }
        EXPECT_EQ(b.count, b.items.size());
        next = std::max(next, b.first + b.count);
    }
    EXPECT_LT(lit.size(), list.renderers.size()) << "renderers sharing a mesh share a draw";
    // Shadow batches are keyed by mesh alone, so renderers with different materials can share one.
    std::set<const Mesh*> cast;
    for (const DrawBatch& b : list.casters) {
        EXPECT_TRUE(cast.insert(b.mesh).second) << "one shadow batch per mesh";
        for (size_t i : b.items) {
            EXPECT_TRUE(list.renderers[i]->castShadows);
            EXPECT_FALSE(list.renderers[i]->material->unlit) << "glowing things cast nothing";
        }
        next = std::max(next, b.first + b.count);
    }
    // The furthest range must stop exactly at the end of the array: no batch reads past it and no
    // instances are left over at the tail.
    EXPECT_EQ(next, list.instances.size());

    NullRenderBackend null;
    // The null backend only counts, which ties one draw call to one batch.
    null.submit(world.engine(), list);
    EXPECT_EQ(null.drawCalls, list.lits.size() + list.casters.size());
    EXPECT_EQ(null.instances, list.instances.size());
    EXPECT_EQ(null.canvasElements, list.canvas.size());
}

TEST_F(DrawListTest, WhatIsOutOfViewIsCulledAndHiddenRenderersAreLeftOut) {
    const MeshRenderer* ahead = place(20);
    const MeshRenderer* behind = place(-40);
    MeshRenderer* hidden = place(25);
    hidden->visible = false;
    DrawList list = frontEnd.build(world.engine(), kW, kH);
    EXPECT_TRUE(batched(list.lits, list, ahead));
    EXPECT_FALSE(batched(list.lits, list, behind)) << "behind the camera";
    auto& r = list.renderers;
    EXPECT_EQ(std::count(r.begin(), r.end(), hidden), 0);

    // Without a sun nothing casts a shadow; without a camera nothing is lit.
    for (const auto& light : world.engine().findObjectsOfType<Light>()) light->setEnabled(false);
    list = frontEnd.build(world.engine(), kW, kH);
    EXPECT_FALSE(list.sun);
    EXPECT_TRUE(list.casters.empty());
    // The sun is already off here, so only the lit batches are left to tell what losing the camera
    // does.
    Camera::main(world.engine())->setEnabled(false);
    list = frontEnd.build(world.engine(), kW, kH);
    EXPECT_FALSE(list.haveCamera);
    EXPECT_TRUE(list.lits.empty());
}

}  // namespace
}  // namespace cs
