/*
 * Exercises PhysicsWorld directly, without game objects: bodies and their forces, handles, layers,
 * rays, triggers and batched loading. Each test builds its own world, describes shapes through
 * BodyDesc and ColliderDesc, advances in fixed steps and reads back pose, velocity or hits.
 * Changes are made between steps, and forces take effect in the step that follows. Expected
 * numbers come from simple geometry or motion, with tolerances where contacts are solved.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

// Seconds per step, 50 to the second, so the loops of 25 steps below cover half a second.
constexpr float kStep = 0.02f;

void ExpectNear(Vector3 a, Vector3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Adds a body and then one box centred on it. The order matters because the collider needs the
// body's id.
BodyId BoxBody(PhysicsWorld& w, const BodyDesc& d, Vector3 size = {1, 1, 1}) {
    BodyId b = w.AddBody(d);
    ColliderDesc c;
    c.size = size;
    w.AddCollider(c, b);
    return b;
}

}  // namespace

// The same push of 10 on a 2 kg body differs by mode: force 10 / 2 * 0.02 = 0.1, acceleration 10 *
// 0.02 = 0.2, impulse 10 / 2 = 5, velocity change 10. The relative calls read the push in the
// body's own axes.
TEST(Bodies, ForceModesChangeVelocityByTheirOwnRule) {
    struct Case {
        const char* what;
        ForceMode mode;
        bool relative;
        Vector3 expectedDv;  // after one step, for a 2 kg body turned 90° about up
    };
    // Local +X of a body turned 90° about up is world -Z.
    const Case cases[] = {
        {"force", ForceMode::Force, false, {10 / 2.0f * kStep, 0, 0}},
        {"acceleration", ForceMode::Acceleration, false, {10 * kStep, 0, 0}},
        {"impulse", ForceMode::Impulse, false, {10 / 2.0f, 0, 0}},
        {"velocity change", ForceMode::VelocityChange, false, {10, 0, 0}},
        {"relative force", ForceMode::Force, true, {0, 0, -10 / 2.0f * kStep}},
        {"relative velocity change", ForceMode::VelocityChange, true, {0, 0, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No gravity, so the velocity comes from the push alone.
        PhysicsWorld w({0, 0, 0});
        BodyDesc d;
        d.mass = 2;
        d.pose.rotation = Quaternion::Euler(0, 90, 0);
        BodyId b = BoxBody(w, d);
        if (c.relative)
            w.AddRelativeForce(b, {10, 0, 0}, c.mode);
        else
            w.AddForce(b, {10, 0, 0}, c.mode);
        w.Step(kStep);
        ExpectNear(w.Velocity(b), c.expectedDv, 1e-4f);
        // Continuous forces last one step only.
        w.Step(kStep);
        // The figure must neither grow, as it would if a force were kept, nor shrink, so a default
        // body has no noticeable linear damping.
        ExpectNear(w.Velocity(b), c.expectedDv, 1e-4f);
    }
}

TEST(Bodies, KinematicBodyHoldsStillThenReleasedPushMovesItAlongItsOwnLeft) {
    PhysicsWorld w;
    ColliderDesc ground;
    ground.size = {100, 1, 100};
    // The box is 1 thick and centred at -0.5, which puts its top at height 0.
    ground.pose.position = {0, -0.5f, 0};
    w.AddCollider(ground);
    BodyDesc d;
    d.mass = 800;
    d.kinematic = true;
    d.pose.position = {0, 3, 0};
    d.pose.rotation = Quaternion::Euler(0, 90, 0);  // its left (-X) now points along world +Z
    BodyId car = BoxBody(w, d, {2, 1.5f, 4});

    w.AddRelativeForce(car, {-1000, 0, 0});  // ignored while kinematic
    for (int i = 0; i < 25; ++i) w.Step(kStep);
    // Neither the push nor gravity may move a kinematic body, though it starts 3 above the ground.
    ExpectNear(w.BodyPose(car).position, {0, 3, 0}, 1e-5f);

    w.SetKinematic(car, false);
    EXPECT_FALSE(w.IsKinematic(car));
    // 800000 on 800 kg is 1000 of acceleration; over one 0.02 s step that gives about 20 a second
    // along +Z. Half a second then covers about 10, so asking for more than 5 leaves room for
    // losses.
    w.AddRelativeForce(car, {-1000 * 800, 0, 0});  // an explosion-sized shove for one step
    for (int i = 0; i < 25; ++i) w.Step(kStep);
    Vector3 p = w.BodyPose(car).position;
    EXPECT_GT(p.z, 5.0f);
    EXPECT_NEAR(p.x, 0.0f, 0.5f);
    EXPECT_LT(p.y, 3.0f);  // gravity acts once released

    w.SetKinematic(car, true);  // and back: stops dead
    // Read after the switch, while the car still had speed, so leftover velocity would show as
    // drift in the steps that follow.
    Vector3 held = w.BodyPose(car).position;
    for (int i = 0; i < 10; ++i) w.Step(kStep);
    ExpectNear(w.BodyPose(car).position, held, 1e-5f);
    ExpectNear(w.Velocity(car), {}, 1e-6f);
}

TEST(Bodies, GravityAndFreezeFlags) {
    struct Case {
        const char* what;
        bool gravity;
        std::uint32_t freeze;
        bool falls, turns;
    };
    const Case cases[] = {
        {"free", true, kFreezeNone, true, true},
        {"no gravity", false, kFreezeNone, false, true},
        {"position frozen on y", true, kFreezePositionY, false, true},
        {"rotation frozen", true, kFreezeRotation, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsWorld w;
        BodyDesc d;
        d.useGravity = c.gravity;
        d.freeze = c.freeze;
        // Without this, damping would eat into the spin that the turning check measures.
        d.angularDamping = 0;
        BodyId b = BoxBody(w, d);
        // As a velocity change this sets the spin to 5 radians a second whatever the inertia. Over
        // half a second that is 2.5 radians, about 143 degrees, far above the 10 tested for.
        w.AddTorque(b, {0, 5, 0}, ForceMode::VelocityChange);
        for (int i = 0; i < 25; ++i) w.Step(kStep);
        // The comparison yields a bool, so a case that must not fall is checked by the same line
        // as one that must.
        EXPECT_EQ(w.BodyPose(b).position.y < -0.5f, c.falls);
        EXPECT_EQ(Quaternion::Angle(w.BodyPose(b).rotation, {}) > 10.0f, c.turns);
    }
}

TEST(Bodies, GravitySwitchedAtRunTime) {
    PhysicsWorld w;
    BodyId b = BoxBody(w, BodyDesc{});
    w.SetUseGravity(b, false);
    for (int i = 0; i < 10; ++i) w.Step(kStep);
    EXPECT_FLOAT_EQ(w.BodyPose(b).position.y, 0.0f);
    // The body has been motionless for ten steps, so switching gravity on also has to get a
    // resting body moving.
    w.SetUseGravity(b, true);
    for (int i = 0; i < 10; ++i) w.Step(kStep);
    EXPECT_LT(w.BodyPose(b).position.y, -0.1f);
}

TEST(Bodies, StaleHandlesAreHarmless) {
    PhysicsWorld w;
    BodyId b = BoxBody(w, BodyDesc{});
    // Taken while the body exists; removing the body must invalidate this handle along with the
    // body's own.
    ColliderId c = w.BodyColliders(b)[0];
    w.RemoveBody(b);
    EXPECT_FALSE(w.IsValid(b));
    EXPECT_FALSE(w.IsValid(c));
    // A new body takes the freed slot with a new generation; the old handle must not reach it.
    BodyId fresh = BoxBody(w, BodyDesc{});
    // The index alone would now lead to the new body. The generation is what tells the two handles
    // apart, so lookups have to compare both.
    EXPECT_EQ(fresh.index, b.index);
    EXPECT_NE(fresh.generation, b.generation);
    // Each call through an old handle must do nothing. Had one reached the reused slot, the new
    // body would move, turn kinematic, vanish or lose its collider, which the checks below would
    // show.
    w.SetVelocity(b, {5, 0, 0});
    w.Teleport(b, {{9, 9, 9}, {}});
    w.SetKinematic(b, true);
    w.RemoveBody(b);
    w.SetColliderEnabled(c, false);
    w.RemoveCollider(c);
    EXPECT_TRUE(w.IsValid(fresh));
    ExpectNear(w.Velocity(fresh), {}, 0);
    ExpectNear(w.BodyPose(fresh).position, {}, 0);
    EXPECT_FALSE(w.IsKinematic(fresh));
    EXPECT_TRUE(w.IsColliderEnabled(w.BodyColliders(fresh)[0]));
    // A collider cannot be added to a body that is gone; the null id reports it.
    EXPECT_TRUE(w.AddCollider(ColliderDesc{}, b).IsNull());
    for (int i = 0; i < 3; ++i) w.Step(kStep);
}

TEST(Bodies, LayersDecideSolidContactPerChild) {
    // A body with a solid child on a layer that does not meet the ground falls through on that child.
    for (bool meets : {true, false}) {
        SCOPED_TRACE(meets ? "layer meets ground" : "layer passes through");
        PhysicsWorld w;
        // The ground sets no layer and so keeps the default, which this pairing takes to be 0. The
        // rule is set before any shapes exist.
        w.SetLayersMeet(3, 0, meets);
        ColliderDesc ground;
        ground.size = {50, 1, 50};
        ground.pose.position = {0, -0.5f, 0};
        w.AddCollider(ground);
        BodyDesc d;
        d.pose.position = {0, 1, 0};
        BodyId b = w.AddBody(d);
        ColliderDesc part;
        part.type = ShapeType::Sphere;
        part.radius = 0.5f;
        part.layer = 3;
        w.AddCollider(part, b);
        // 1.2 s: long enough to settle with the sphere's centre one radius, 0.5, above the ground,
        // or to fall from 1 to below -2.
        for (int i = 0; i < 60; ++i) w.Step(kStep);
        if (meets)
            EXPECT_NEAR(w.BodyPose(b).position.y, 0.5f, 0.05f);
        else
            EXPECT_LT(w.BodyPose(b).position.y, -2.0f);
    }
}

// The shapes stand in a row along +Z and the ray starts at 0, so a distance is the centre minus
// half the depth: zone 3 - 1 = 2, near 6 - 0.25 = 5.75, far 8 - 0.25 = 7.75, wall 12 - 0.5 = 11.5.
// With the near child filtered out, the ray must go on to the far child of the same body.
TEST(Raycast, FirstHitHonoursMaskIgnoreAndTriggers) {
    PhysicsWorld w({0, 0, 0});
    ColliderDesc zone;
    zone.isTrigger = true;
    zone.size = {2, 2, 2};
    zone.pose.position = {0, 0, 3};
    zone.userData = 1;
    w.AddCollider(zone);
    BodyDesc d;
    d.pose.position = {0, 0, 6};
    BodyId body = w.AddBody(d);
    ColliderDesc near;  // two children of one body on different layers
    near.size = {2, 2, 0.5f};
    near.layer = 4;
    near.userData = 2;
    w.AddCollider(near, body);
    // Copies size and trigger setting; its offset is relative to the body, so it stands at 6 + 2 =
    // 8.
    ColliderDesc far = near;
    far.layer = 5;
    far.pose.position = {0, 0, 2};
    far.userData = 3;
    w.AddCollider(far, body);
    ColliderDesc wall;
    wall.size = {4, 4, 1};
    wall.pose.position = {0, 0, 12};
    wall.layer = 6;
    wall.userData = 4;
    w.AddCollider(wall);

    struct Case {
        const char* what;
        std::uint32_t mask;
        bool ignoreBody, triggers;
        // Works because the shapes here are tagged from 1 upwards.
        std::uint64_t hit;  // 0: nothing
        float distance;
    };
    const Case cases[] = {
        {"nearest solid", kAllLayers, false, false, 2, 5.75f},
        {"triggers on request", kAllLayers, false, true, 1, 2.0f},
        {"child filtered by layer", LayerBit(5) | LayerBit(6), false, false, 3, 7.75f},
        {"own body ignored", kAllLayers, true, false, 4, 11.5f},
        {"nothing in mask", LayerBit(7), false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null body id means that no body is ignored.
        auto hit = w.Raycast({0, 0, 0}, {0, 0, 1}, 50, c.mask, c.ignoreBody ? body : BodyId{}, c.triggers);
        if (c.hit == 0) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->userData, c.hit);
        EXPECT_NEAR(hit->distance, c.distance, 0.01f);
        // The faces hit look back towards the start of the ray.
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    }
    // 1.5 ends short of even the trigger zone at 2, so nothing can be hit whether triggers count
    // or not.
    EXPECT_FALSE(w.Raycast({0, 0, 0}, {0, 0, 1}, 1.5f).has_value());  // stops at max distance
}

// Builds the same scene twice from nothing, runs 300 steps (6 s) and compares the hash of the
// final state and the full list of trigger events. An order that depended on memory addresses or
// on leftovers of an earlier world could show up as a difference.
TEST(Determinism, SameCallsGiveSamePosesAndEvents) {
    auto run = [](std::vector<TriggerEvent>& events) {
        PhysicsWorld w;
        ColliderDesc ground;
        ground.size = {60, 1, 60};
        ground.pose.position = {0, -0.5f, 0};
        w.AddCollider(ground);
        for (int i = 0; i < 6; ++i) {
            ColliderDesc z;
            z.isTrigger = true;
            z.size = {3, 3, 3};
            // Centres at -8, -5 and so on to 7, each 3 wide, make an unbroken row of zones from
            // -9.5 to 8.5 under the falling bodies.
            z.pose.position = {float(i * 3 - 8), 1, 0};
            w.AddCollider(z);
        }
        std::vector<BodyId> bodies;
        for (int i = 0; i < 24; ++i) {
            BodyDesc d;
            // Four rows of six, one above the other. Body 23, for example, starts at x = 5 * 1.1 -
            // 3 = 2.5, y = 2 + 3 * 1.2 = 5.6, z = 0.6.
            d.pose.position = {float(i % 6) * 1.1f - 3, 2.0f + float(i / 6) * 1.2f, float(i % 3) * 0.3f};
            d.pose.rotation = Quaternion::Euler(float(i) * 7, float(i) * 13, 0);
            BodyId b = w.AddBody(d);
            ColliderDesc c;
            // Odd bodies are boxes and even ones capsules, so contacts between different shapes
            // take part as well.
            c.type = i % 2 ? ShapeType::Box : ShapeType::Capsule;
            c.size = {0.8f, 0.8f, 0.8f};
            c.radius = 0.3f;
            c.height = 1.2f;
            w.AddCollider(c, b);
            bodies.push_back(b);
        }
        for (int s = 0; s < 300; ++s) {
            // Steps 0, 50 and so on to 250 kick bodies 0 to 5 in turn, which stirs the pile after
            // it has begun to settle.
            if (s % 50 == 0) w.AddForce(bodies[std::size_t(s / 50)], {4, 6, 0}, ForceMode::VelocityChange);
            w.Step(kStep);
            // Taken after each step, so the list keeps the order in which the steps raised the
            // events.
            for (const TriggerEvent& e : w.TakeEvents()) events.push_back(e);
        }
        return w.StateHash();
    };
    std::vector<TriggerEvent> first, second;
    std::uint64_t a = run(first), b = run(second);
    EXPECT_EQ(a, b);
    // Must stop the test here on a mismatch, because the loop below indexes both lists by the
    // length of the first.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_GT(first.size(), 10u);  // the run really exercised the triggers
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].kind, second[i].kind);
        EXPECT_EQ(first[i].a, second[i].a);
        EXPECT_EQ(first[i].b, second[i].b);
    }
}

// A scene load enters its static colliders together when the batch closes: until then rays miss them,
// afterwards every one is there, a collider removed or disabled while it waited never enters, and a
// body resting on a batched floor is held by it.
TEST(Batch, StaticCollidersEnterWhenTheBatchClosesExceptThoseGoneMeanwhile) {
    PhysicsWorld w;
    w.BeginBatch();
    w.BeginBatch();  // nested: only the outermost close enters them
    std::vector<ColliderId> posts;
    for (int i = 0; i < 200; ++i) {
        ColliderDesc post;
        post.size = {1, 1, 1};
        // Posts 1 wide stand 3 apart, so a ray at x = 3 * i can meet only post i.
        post.pose.position = {float(i) * 3.0f, 0, 10};
        post.userData = std::uint64_t(i + 1);
        posts.push_back(w.AddCollider(post));
    }
    ColliderDesc floor;
    floor.size = {100, 1, 100};
    floor.pose.position = {0, -0.5f, 0};
    w.AddCollider(floor);
    // Both changes reach colliders that are still waiting to enter; the batch must look at their
    // state when it closes, not when they were added.
    w.RemoveCollider(posts[7]);
    w.SetColliderEnabled(posts[9], false);
    w.EndBatch();
    EXPECT_FALSE(w.Raycast({0, 0, 0}, {0, 0, 1}, 50).has_value()) << "still batching";
    w.EndBatch();

    // The first post, one well along and the last stand for the rest; 7 and 9 are the removed and
    // the disabled one.
    for (int i : {0, 7, 9, 150, 199}) {
        SCOPED_TRACE(i);
        auto hit = w.Raycast({float(i) * 3.0f, 0, 0}, {0, 0, 1}, 50);
        if (i == 7 || i == 9) {
            EXPECT_FALSE(hit.has_value());
        } else {
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(hit->userData, std::uint64_t(i + 1));
        }
    }
    w.SetColliderEnabled(posts[9], true);  // enabled after the batch: enters at once
    // Post 9 stands at 9 * 3 = 27.
    EXPECT_TRUE(w.Raycast({27, 0, 0}, {0, 0, 1}, 50).has_value());

    BodyDesc d;
    d.pose.position = {0, 2, 0};
    BodyId box = BoxBody(w, d);
    for (int i = 0; i < 100; ++i) w.Step(kStep);
    // The floor's top is at 0 and the box is 1 high, so it comes to rest with its centre at 0.5
    // within the 2 s run.
    EXPECT_NEAR(w.BodyPose(box).position.y, 0.5f, 0.05f);
}
