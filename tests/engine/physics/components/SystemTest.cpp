/*
 * Checks that a world holds one physics system, that the system survives until the world's objects
 * are freed, and that transform setters leave a change stamp that children can see. The first two
 * tests drive a world through the installer and through teardown; the last uses a plain test world
 * and compares stamps before and after each call.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/vehicles/Motorbike.h"

using namespace engine;
using engine::testing::PhysicsFixture;

namespace {

TEST(PhysicsSystemInWorld, InstallsOnceAndKeepsAListenerAlreadyThere) {
    engine::testing::TestWorld tw(0.02f);
    int layerChanges = 0;
    // Added before the install, so the count of 1 at the end shows that installing kept this
    // handler and that one SetLayer call raises one message.
    tw.world().onLayerChanged.Add([&](GameObject&) { ++layerChanges; });
    PhysicsSystem& a = InstallPhysics(tw.world());
    EXPECT_EQ(&InstallPhysics(tw.world()), &a);
    EXPECT_EQ(PhysicsSystem::Of(tw.world()), &a);
    EXPECT_EQ(PhysicsSystem::Current(), &a);
    tw.Spawn("Thing").SetLayer(3);
    EXPECT_EQ(layerChanges, 1);
}

TEST(PhysicsSystemInWorld, OutlivesTheObjectsWhenTheWorldGoesAway) {
    // A crashed bike's thrown rider is a body its controller removes when the component is freed;
    // the world frees objects first, so the physics world is still there for it.
    auto f = std::make_unique<PhysicsFixture>();
    f->Ground();
    GameObject& go = f->tw.Spawn("Vehicle");
    go.SetLayer(layers::BikeBody);
    go.transform().SetPosition({0, 0.8f, 0});
    auto& bike = go.AddComponent<Motorbike>();
    f->tw.Step(10);
    bike.Crash();
    ASSERT_FALSE(bike.controller()->RiderBody().IsNull());
    f.reset();  // the address sanitizer checks this
}

TEST(TransformStamps, EverySetterStampsAndParentsCount) {
    engine::testing::TestWorld tw;
    GameObject& parent = tw.Spawn("P");
    GameObject& child = tw.Spawn("C", &parent.transform());
    Transform& p = parent.transform();
    Transform& c = child.transform();
    std::uint64_t s0 = Transform::LastChangeStamp();
    EXPECT_LE(c.HierarchyStamp(), s0);
    // Each setter touches the parent only, so a newer stamp on the child can come only from its
    // hierarchy.
    const std::function<void()> setters[] = {
        [&] {
            p.SetLocalPosition({1, 0, 0});
        },
        [&] { p.SetLocalRotation(Quaternion::Euler(0, 10, 0)); },
        [&] {
            p.SetLocalScale({2, 2, 2});
        },
        [&] {
            p.SetLocalEulerAngles({0, 20, 0});
        },
        [&] {
            p.SetPosition({0, 1, 0});
        },
        [&] { p.SetRotation(Quaternion::Euler(5, 0, 0)); },
        [&] {
            p.Translate({0, 0, 1});
        },
        [&] {
            p.Rotate({0, 5, 0});
        },
        [&] {
            p.Rotate({0, 5, 0}, Space::World);
        },
        [&] {
            p.LookAt(Vector3{9, 9, 9});
        },
        [&] { p.RotateAround({}, Vector3::Up(), 10); },
    };
    for (std::size_t i = 0; i < std::size(setters); ++i) {
        // Read again on each pass, so a setter that stamps nothing cannot pass on the stamp of the
        // one before it.
        std::uint64_t before = Transform::LastChangeStamp();
        setters[i]();
        EXPECT_GT(c.HierarchyStamp(), before) << "setter " << i;
        EXPECT_LE(c.HierarchyStamp(&p), s0) << "setter " << i;  // the child's own pose did not change
    }
    std::uint64_t before = Transform::LastChangeStamp();
    // Detaching must stamp the child itself, hence changeStamp and not the hierarchy's stamp.
    c.SetParent(nullptr);
    EXPECT_GT(c.changeStamp(), before);
}

}  // namespace
