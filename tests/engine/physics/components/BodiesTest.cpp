/*
 * Checks that Rigidbody and collider components agree with the physics world beneath them. The
 * tests spawn objects through the fixture, change the transform or the body, step the world, and
 * then compare what the component, the transform and the PhysicsWorld say. Others build a whole
 * object from a JSON document or read the layer matrix directly. Objects made by hand are
 * assembled between BeginBatch and EndBatch, so they are complete before the first step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/SceneDocument.h"

using namespace engine;
using engine::testing::PhysicsFixture;

namespace {

// The fixture base is constructed first, so its world is ready when this constructor spawns the
// object. Both pointers refer to objects held by that world and are used only while the fixture
// lives.
struct Crate : PhysicsFixture {
    GameObject* go = nullptr;
    Rigidbody* rb = nullptr;
    Crate(Vector3 at, Quaternion rot, bool kinematic, bool gravity = true) {
        world().BeginBatch();
        go = &tw.Spawn("Crate");
        go->transform().SetPosition(at);
        go->transform().SetRotation(rot);
        rb = &go->AddComponent<Rigidbody>();
        rb->SetMass(10);
        rb->SetIsKinematic(kinematic);
        rb->SetUseGravity(gravity);
        // Keeps the default size, and the batch closes after this, once mass, kinematic state and
        // gravity have been set.
        go->AddComponent<BoxCollider>();
        world().EndBatch();
    }
};

TEST(Bodies, KinematicHoldsThenReleaseWithALocalPushMovesAlongTheBodysOwnAxis) {
    // Turned 90° about up: the body's left (-x) is the world's +z.
    Crate f({0, 5, 0}, Quaternion::Euler(0, 90, 0), true);
    // Twenty steps are 0.4 s, in which a free body would drop by about 0.8 m, so an unmoved height
    // shows that the kinematic state holds it.
    f.tw.Step(20);
    EXPECT_NEAR(f.go->transform().position().y, 5.0f, 1e-5f);
    f.rb->SetIsKinematic(false);
    f.rb->AddRelativeForce(Vector3{-1, 0, 0} * 1000.0f);  // 1000 N over one 0.02 s step on 10 kg: 2 m/s
    f.tw.Step();
    Vector3 v = f.rb->velocity();
    EXPECT_NEAR(v.z, 2.0f, 0.02f);
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    f.tw.Step(10);
    Vector3 p = f.go->transform().position();
    // At about 2 m/s the 11 steps since the push cover some 0.44 m, which leaves room above the
    // 0.3 m limit.
    EXPECT_GT(p.z, 0.3f);
    EXPECT_LT(p.y, 5.0f);                         // and falls now
    EXPECT_NEAR(p.z, f.rb->position().z, 1e-5f);  // the transform follows the body
}

// On a dynamic body of 10 kg this impulse would give 100 m/s, so a force that leaked through could
// not hide within the tolerances.
TEST(Bodies, AForceOnAKinematicBodyDoesNothing) {
    Crate f({0, 5, 0}, {}, true);
    f.rb->AddForce({0, 0, 1000}, ForceMode::Impulse);
    f.tw.Step(5);
    EXPECT_EQ(f.rb->velocity(), Vector3{});
    EXPECT_NEAR(f.go->transform().position().z, 0.0f, 1e-6f);
}

TEST(Bodies, APoseGivenToTheTransformReachesTheBodyBeforeTheNextStep) {
    struct Case {
        const char* name;
        bool kinematic;
    };
    for (Case c : {Case{"kinematic", true}, Case{"dynamic", false}}) {
        SCOPED_TRACE(c.name);
        // Gravity is off so that the dynamic case keeps the given height of 2 and can share its
        // checks with the kinematic one.
        Crate f({0, 5, 0}, {}, c.kinematic, false);
        f.rb->SetVelocity({1, 0, 0});  // ignored while kinematic
        f.tw.Step();
        // Set between two steps, so the next step has to start from this pose. The dynamic body
        // then adds its own motion, 1 m/s * 0.02 s, and ends at x = 30.02, while the kinematic one
        // stays at 30.
        f.go->transform().SetPosition({30, 2, -4});
        f.go->transform().SetRotation(Quaternion::Euler(0, 45, 0));
        f.tw.Step();
        Vector3 p = f.rb->position();
        float drift = c.kinematic ? 0.0f : 0.02f;  // one step at the kept 1 m/s
        EXPECT_NEAR(p.x, 30 + drift, 1e-3f);
        EXPECT_NEAR(p.y, 2, 1e-3f);
        EXPECT_NEAR(p.z, -4, 1e-3f);
        EXPECT_NEAR(f.rb->rotation().EulerAngles().y, 45, 0.01f);
        // After the step the transform must hold the body's result, drift included, and not the
        // pose that was written to it.
        EXPECT_NEAR(f.go->transform().position().x, p.x, 1e-5f);
    }
}

TEST(Bodies, ChildCollidersAreBakedWithTheirScaleAndPoseRelativeToTheBody) {
    PhysicsFixture f;
    f.world().BeginBatch();
    GameObject& root = f.tw.Spawn("Truck");
    root.transform().SetPosition({0, 10, 0});
    root.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    root.AddComponent<Rigidbody>().SetUseGravity(false);
    GameObject& cab = f.tw.Spawn("Cab", &root.transform());
    // The parent is turned 90 degrees about up, which carries local +z onto world +x. The offset
    // of 2 therefore puts the cab at (2, 10, 0).
    cab.transform().SetLocalPosition({0, 0, 2});
    cab.transform().SetLocalScale({2, 2, 2});
    cab.AddComponent<BoxCollider>();
    f.world().EndBatch();
    ColliderId id = cab.GetComponent<BoxCollider>()->id();
    PhysicsWorld& w = f.physics.physics();
    // The cab has no Rigidbody of its own, so its collider must attach to the one on its parent.
    EXPECT_EQ(w.ColliderBody(id), root.GetComponent<Rigidbody>()->body());
    Pose pose = w.ColliderWorldPose(id);
    EXPECT_NEAR(pose.position.x, 2.0f, 1e-4f);  // the cab sits 2 m ahead of the turned truck
    EXPECT_NEAR(pose.position.y, 10.0f, 1e-4f);
    // Scaled twice: a ray from above hits its top 1 m over the centre, not 0.5 m.
    auto hit = w.Raycast({2, 20, 0}, {0, -1, 0}, 30);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 11.0f, 0.05f);
}

TEST(Bodies, AColliderLeftByItsDestroyedBodyBecomesStatic) {
    PhysicsFixture f;
    f.world().BeginBatch();
    GameObject& root = f.tw.Spawn("Cart");
    root.transform().SetPosition({0, 3, 0});
    root.AddComponent<Rigidbody>().SetUseGravity(false);
    auto& box = root.AddComponent<BoxCollider>();
    f.world().EndBatch();
    // Destroys the Rigidbody component alone; the object and its BoxCollider live on.
    f.world().DestroyImmediate(root.GetComponent<Rigidbody>());
    PhysicsWorld& w = f.physics.physics();
    // The id is asked for again instead of being kept from before, so the test also holds if the
    // collider was created anew under another id.
    ASSERT_TRUE(w.IsValid(box.id()));
    EXPECT_TRUE(w.ColliderBody(box.id()).IsNull());
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    // The ray starts at y = 10 and points down at the box around y = 3, which shows that the
    // collider can still be hit and is not merely listed.
    EXPECT_TRUE(w.Raycast({0, 10, 0}, {0, -1, 0}, 20).has_value());
}

TEST(Bodies, ASceneDocumentBuildsABodyWithItsColliders) {
    PhysicsFixture f;
    f.Ground();
    auto doc = ParseDocument(R"([
      {"name": "Crate", "layer": 8, "transform": {"position": [0, 3, 0], "rotation": [0, 90, 0]},
       "components": [{"type": "Rigidbody", "mass": 5, "drag": 0.1, "constraints": 48, "velocity": [0, 0, 3]},
                      {"type": "BoxCollider", "size": [1, 1, 1]}],
       "children": [
         {"name": "Sensor", "transform": {"position": [0, 0, 1]},
          "components": [{"type": "SphereCollider", "radius": 0.25, "isTrigger": true}]},
         {"name": "Spare", "components": [{"type": "CapsuleCollider", "enabled": false, "height": 3, "direction": 2}]}]}
    ])",
                             "crate.json");
    ASSERT_TRUE(doc) << doc.error();
    auto built = BuildObjects(f.world(), *doc, {"crate.json", "", ""});
    ASSERT_TRUE(built) << built.error();
    GameObject& crate = *(*built)[0];
    auto* rb = crate.GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass(), 5.0f);
    EXPECT_EQ(rb->constraints(), 48);
    PhysicsWorld& w = f.physics.physics();
    // The count includes the disabled capsule and the trigger sphere: both belong to the body,
    // whatever their state.
    EXPECT_EQ(w.BodyColliders(rb->body()).size(), 3u);
    // Read before any step, so it is the velocity from the document, not yet changed by drag or
    // gravity.
    EXPECT_EQ(rb->velocity(), (Vector3{0, 0, 3}));
    auto* sensor = crate.transform().Find("Sensor")->gameObject().GetComponent<SphereCollider>();
    EXPECT_TRUE(w.IsColliderTrigger(sensor->id()));
    EXPECT_EQ(sensor->attachedRigidbody(), rb);
    auto* spare = crate.transform().Find("Spare")->gameObject().GetComponent<CapsuleCollider>();
    EXPECT_FALSE(w.IsColliderEnabled(spare->id()));
    EXPECT_EQ(w.ColliderLayer(crate.GetComponent<BoxCollider>()->id()), layers::BikeBody);
    // Layer 8 meets the ground: the crate falls and comes to rest on it, facing as it was built.
    f.tw.Step(150);
    // The ground's top is at y = 0 and the crate is 1 high, so its centre rests at 0.5.
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(crate.transform().eulerAngles().y, 90.0f, 0.5f);
    // And a bad field names the place.
    auto bad = ParseDocument(R"([{"name": "B", "components": [{"type": "BoxCollider", "size": "big"}]}])",
                             "bad.json");
    auto failed = BuildObjects(f.world(), *bad, {"bad.json", "", ""});
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().find("size"), std::string::npos) << failed.error();
}

// Reads the matrix that the installed physics system holds, with no simulation. A change to the
// layer table that other tests rely on shows up here by layer name.
TEST(Bodies, TheLayerTableMeetsAsDocumented) {
    PhysicsFixture f;
    const LayerMatrix& m = f.physics.physics().Layers();
    using namespace layers;
    EXPECT_TRUE(m.Meets(Wheels, JumpGates));
    // Wheels are not even expected to meet the ground or each other. Layers 3 and 20 are tried
    // too, so the rule is checked beyond the named layers.
    for (int other : {Default, UI, BikeBody, Wheels, Player, Rider, Zones, Ground, 3, 20})
        EXPECT_FALSE(m.Meets(Wheels, other)) << Name(other);
    for (int other : {Default, Ground, Zones, BikeBody}) EXPECT_TRUE(m.Meets(BikeBody, other)) << Name(other);
    for (int other : {JumpGates, Player, Rider}) EXPECT_FALSE(m.Meets(BikeBody, other)) << Name(other);
    EXPECT_FALSE(m.Meets(Rider, Zones));
    EXPECT_TRUE(m.Meets(Player, Zones));
    EXPECT_FALSE(m.Meets(UI, Default));
    // The lookup is checked in both directions, from name to number and from number to name.
    EXPECT_EQ(FromName("JumpGates"), JumpGates);
    EXPECT_EQ(Name(14), "Ground");
}

}  // namespace
