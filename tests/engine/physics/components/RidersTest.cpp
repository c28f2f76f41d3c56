/*
 * Runs the motorbike, character and camera components in a simulated world and checks the
 * behaviour a player would notice. The bike tests start from one fixture, a bike that has settled
 * on flat ground; they set its input fields, advance time, and read back speed, pose, sound or
 * wheel angle. The remaining tests place a walking character and a follow camera in a plain
 * PhysicsFixture. Several of them touch state that outlives a test, such as the audio and model
 * libraries, the keyboard source and the log, and clear it at the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ToneGenerator.h"
#include "engine/camera/SmoothFollow.h"
#include "engine/model/ModelLibrary.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/ui/Input.h"
#include "engine/vehicles/CharacterController.h"
#include "engine/vehicles/EngineSound.h"
#include "engine/vehicles/Motorbike.h"
#include "engine/vehicles/WheelSpin.h"

using namespace engine;
using engine::testing::PhysicsFixture;

namespace {

struct BikeOnFlatGround : PhysicsFixture {
    GameObject* go = nullptr;
    Motorbike* bike = nullptr;
    BikeOnFlatGround() {
        Ground();
        go = &tw.Spawn("Vehicle");
        go->SetTag("Vehicle");
        go->SetLayer(layers::BikeBody);
        go->transform().SetPosition({0, 0.8f, 0});
        bike = &go->AddComponent<Motorbike>();
        tw.Advance(1.0);  // settles on its suspension
    }
    // Tests the condition before each step, so one that already holds costs no time, and once more
    // after the last step. The time limit becomes a number of 0.02 s steps, so 4 s gives about
    // 200. Running out of time returns false instead of failing, and the caller has to check the
    // result.
    bool RunUntil(float seconds, const std::function<bool()>& done) {
        for (int i = 0; i < int(seconds / 0.02f); ++i) {
            if (done()) return true;
            tw.Step();
        }
        return done();
    }
};

// The engine loop's pitch follows the bike: idle at rest, climbing as it gathers speed, and back
// down once the throttle is shut and the bike rolls to a stop.
TEST(MotorbikeComponent, EngineNoteRisesWithSpeedAndFallsBackWhenItStops) {
    BikeOnFlatGround f;
    AudioClipLibrary::Add(ToneGenerator::Tone("engine", Waveform::Square, 50, 1.0f));
    auto& source = f.go->AddComponent<AudioSource>();
    source.clip = AssetRef{"clip:engine"};
    source.SetLoop(true);
    source.SetVolume(0.5f);
    source.Play();
    auto& note = f.go->AddComponent<EngineSound>();
    f.tw.Advance(1.0);
    ASSERT_TRUE(source.isPlaying());
    // The measured pitch, not the nominal one, becomes the reference for the return to idle at the
    // end.
    const float idle = source.pitch();
    EXPECT_NEAR(idle, note.idlePitch, 0.05f);
    float last = idle;
    f.bike->SetThrottle(1);
    // Each round compares with the one before, so the pitch has to keep climbing; a single jump at
    // the start would fail the second round.
    for (int i = 0; i < 3; ++i) {
        f.tw.Advance(0.8);
        EXPECT_GT(source.pitch(), last + 0.05f) << "after " << 0.8 * (i + 1) << " s of throttle";
        last = source.pitch();
    }
    // The source's volume was set to 0.5, and the engine sound scales it: under throttle it must
    // be above the idle share of 0.5 but not above 0.5 itself.
    EXPECT_GT(source.volume(), 0.5f * note.idleVolume);
    EXPECT_LE(source.volume(), 0.5f);  // never above what the document set
    f.bike->SetThrottle(0);
    f.bike->SetBrake(1);
    ASSERT_TRUE(f.RunUntil(5, [&] { return f.bike->ForwardSpeed() < 0.3f; }));
    f.bike->SetBrake(0);  // held on, the brake would reverse the bike
    f.tw.Advance(1.5);
    EXPECT_NEAR(source.pitch(), idle, 0.1f);
    // The mixer and the clip library are shared by the whole process, so what this test added is
    // cleared before another test runs.
    AudioMixer::Instance().Clear();
    AudioClipLibrary::Clear();
}

// The bike model's wheels roll with the ground: the turn is the distance over the wheel radius.
TEST(MotorbikeComponent, WheelsTurnWithTheDistanceRidden) {
    BikeOnFlatGround f;
    ModelLibrary::SetRoot(std::string(HR_SOURCE_DIR) + "/assets");
    GameObject& body = f.tw.Spawn("Body", &f.go->transform());
    auto& mr = body.AddComponent<MeshRenderer>();
    mr.model = AssetRef{"model:Bike1"};
    auto& spin = body.AddComponent<WheelSpin>();
    f.tw.Advance(0.5);
    EXPECT_NEAR(spin.angle(), 0.0f, 1.0f) << "standing still";
    f.bike->SetThrottle(0.3f);
    // The wheel angle wraps round at a full turn, so the total is built from the differences
    // between steps.
    double rolled = 0;  // degrees, unwrapped
    float last = spin.angle();
    const float z0 = f.go->transform().position().z;
    for (int i = 0; i < 60; ++i) {
        f.tw.Step();
        float d = spin.angle() - last;
        // A wrap shows as a large negative step. Going from 350 to 5 gives -345, and adding 360
        // makes it the true 15. This relies on a wheel turning less than half a turn in one step.
        if (d < -180) d += 360;
        rolled += d;
        last = spin.angle();
    }
    const float travelled = f.go->transform().position().z - z0;
    ASSERT_GT(travelled, 0.5f);
    // Distance over radius is the turn in radians: rolling by one radius gives about 57.3 degrees.
    // The tolerance is a tenth of the measured turn, which leaves room for some slip.
    EXPECT_NEAR(rolled, travelled / spin.wheelRadius * kRad2Deg, 0.1 * rolled);
    ModelPtr model = ModelLibrary::Find("model:Bike1");
    ASSERT_TRUE(model);
    // There is one turn per model node, so an index from FindNode can be used directly in
    // nodeTurns.
    ASSERT_EQ(mr.nodeTurns.size(), model->nodes.size());
    const auto front = static_cast<std::size_t>(model->FindNode("FrontWheel"));
    // Compares the rotations by the angle between them, as two quaternions with opposite signs
    // describe the same turn.
    EXPECT_NEAR(Quaternion::Angle(mr.nodeTurns[front], Quaternion::AngleAxis(spin.angle(), Vector3::Right())),
                0, 0.5f);
    // A node that is not a wheel must keep the identity rotation.
    EXPECT_EQ(mr.nodeTurns[static_cast<std::size_t>(model->FindNode("Seat"))], Quaternion{});
    ModelLibrary::Clear();
}

// The fixture adds nothing but a Motorbike to the object, so the body, its mass, the controller
// and both wheel children found here were created by that component.
TEST(MotorbikeComponent, CompletesABareObjectIntoABike) {
    BikeOnFlatGround f;
    ASSERT_NE(f.bike->controller(), nullptr);
    EXPECT_EQ(f.go->GetComponent<Rigidbody>()->mass(), 180.0f);
    for (const char* wheel : {"FrontWheel", "BackWheel"}) {
        Transform* t = f.go->transform().Find(wheel);
        ASSERT_NE(t, nullptr) << wheel;
        EXPECT_EQ(t->gameObject().layer(), layers::Wheels);
        auto* sphere = t->gameObject().GetComponent<SphereCollider>();
        ASSERT_NE(sphere, nullptr);
        // The wheels are children without a body of their own, so their spheres must belong to the
        // bike's Rigidbody.
        EXPECT_EQ(sphere->attachedRigidbody(), f.go->GetComponent<Rigidbody>());
    }
    EXPECT_NEAR(f.go->transform().position().y, 0.8f, 0.3f);
    EXPECT_LT(f.bike->controller()->TiltAngle(), 5.0f);
}

TEST(MotorbikeComponent, AcceleratesAlongItsHeadingWithTheThrottleField) {
    BikeOnFlatGround f;
    f.bike->SetThrottle(1);
    f.tw.Advance(3.0);
    EXPECT_GT(f.bike->ForwardSpeed(), 12.0f);
    // The fixture never turns the bike, so its heading is world +z and x should stay near 0.
    EXPECT_GT(f.go->transform().position().z, 15.0f);  // the transform follows the body
    EXPECT_NEAR(f.go->transform().position().x, 0.0f, 0.5f);
    f.bike->SetThrottle(0);
    f.bike->SetBrake(1);
    EXPECT_TRUE(f.RunUntil(4.0f, [&] { return f.bike->ForwardSpeed() < 0.5f; }));
}

TEST(MotorbikeComponent, TheKeyboardTakesOverWhenPressedHarder) {
    BikeOnFlatGround f;
    // This is a static member shared by all bikes, so it is set back to null at the end; otherwise
    // later bikes would go on reading the keyboard.
    Motorbike::keyboardSource = Motorbike::ReadKeyboard;
    Input::QueueKey(KeyCode::W, true);
    Input::QueueKey(KeyCode::LeftArrow, true);
    f.tw.Step();
    MotorbikeInput k = Motorbike::ReadKeyboard();
    EXPECT_EQ(k.throttle, 1.0f);
    EXPECT_EQ(k.steer, -1.0f);
    // Letting go of the arrow ends the steering while W stays down, so the bike then accelerates
    // on the keyboard's throttle alone.
    Input::QueueKey(KeyCode::LeftArrow, false);
    f.tw.Advance(2.0);
    EXPECT_GT(f.bike->ForwardSpeed(), 8.0f);  // the throttle field stayed at 0
    Input::Reset();
    Motorbike::keyboardSource = nullptr;
}

TEST(MotorbikeComponent, CrashesAndRevivesOnTheFlagWithTheLogLine) {
    struct Case {
        const char* name;
        bool external;
    };
    for (Case c : {Case{"own revive field", false}, Case{"gameplay's flag", true}}) {
        SCOPED_TRACE(c.name);
        BikeOnFlatGround f;
        bool resumeGame = false;
        if (c.external) f.bike->reviveFlag = &resumeGame;
        // Refers to whichever flag this case uses, so the steps below are the same for both:
        // RaiseRevive sets it, and the bike clears it once it has revived.
        bool& flag = c.external ? resumeGame : f.bike->revive;
        f.bike->SetThrottle(1);
        f.tw.Advance(1.0);
        f.bike->Crash();
        // The throttle is shut so that the revived bike can stand still for the upright check at
        // the end.
        f.bike->SetThrottle(0);
        EXPECT_TRUE(f.bike->IsCrashed());
        f.tw.Advance(2.0);
        EXPECT_TRUE(f.bike->IsCrashed());  // lies there until revived
        // The line must appear with the revival and not with the crash, and below it is expected
        // exactly once.
        EXPECT_FALSE(Log::Contains("crashed//////"));
        f.bike->RaiseRevive();
        EXPECT_TRUE(flag);
        EXPECT_TRUE(f.RunUntil(5.0f, [&] { return !f.bike->IsCrashed(); }));
        EXPECT_FALSE(flag);
        EXPECT_EQ(Log::CountContaining("crashed//////"), 1u);
        f.tw.Advance(1.5);
        EXPECT_LT(f.bike->controller()->TiltAngle(), 10.0f);
        // The log is shared between the cases, so a line left by the first would make the second
        // count 2.
        Log::Clear();
    }
}

TEST(CharacterComponent, WalksWhereTheJoystickPointsSeenFromTheCamera) {
    PhysicsFixture f;
    f.Ground();
    GameObject& cam = f.tw.Spawn("Main Camera");
    cam.SetTag("MainCamera");
    // The yaw of 90 degrees turns stick forward into world +x. The downward pitch of 20 must not
    // slow the walk or push it into the ground.
    cam.transform().SetRotation(Quaternion::Euler(20, 90, 0));  // looking along +x
    GameObject& hero = f.tw.Spawn("Hero");
    hero.SetLayer(layers::Player);
    hero.transform().SetPosition({0, 1, 0});
    auto& walker = hero.AddComponent<CharacterController>();
    f.tw.Advance(0.5);
    EXPECT_TRUE(walker.IsGrounded());
    walker.joystick = {0, 1};  // stick forward
    f.tw.Advance(1.0);
    Vector3 p = hero.transform().position();
    EXPECT_GT(p.x, 4.0f);
    EXPECT_NEAR(p.z, 0.0f, 0.2f);
    EXPECT_NEAR(p.y, 0.9f, 0.1f);
    EXPECT_NEAR(hero.transform().eulerAngles().y, 90.0f, 2.0f);  // turned to face the way it walks
    walker.joystick = {};
    f.tw.Advance(1.0);
    // Letting go of the stick has to stop the character within a second instead of leaving it to
    // slide.
    EXPECT_LT(hero.GetComponent<Rigidbody>()->velocity().Length(), 0.1f);
}

TEST(SmoothFollowComponent, FindsThePlayerAndHoldsTheOffsetAtHighDamping) {
    PhysicsFixture f;
    GameObject& target = f.tw.Spawn("Hero");
    target.SetTag("Player");
    target.transform().SetPosition({3, 1, 4});
    target.transform().SetRotation(Quaternion::Euler(0, 30, 0));
    GameObject& cam = f.tw.Spawn("VehicleCam");
    cam.transform().SetPosition({-50, 20, -50});
    auto& follow = cam.AddComponent<SmoothFollow>();
    follow.distance = 2.7f;
    follow.height = 2.91f;
    // Damping this high brings the camera to its place within a single step, although it starts
    // some 70 units away.
    follow.heightDamping = 250;
    follow.rotationDamping = 200;
    EXPECT_EQ(SmoothFollow::Instance, &follow);
    f.tw.Step();  // Start finds the target; LateUpdate places the camera in the same frame
    EXPECT_EQ(follow.target.Get(), &target);
    // The yaw of 30 degrees makes forward (0.5, 0, 0.866), so 2.7 behind the target is about
    // (1.65, 1, 1.66). The height is added separately, which gives y = 3.91.
    Vector3 behind = Vector3{3, 1, 4} - Quaternion::Euler(0, 30, 0) * Vector3::Forward() * 2.7f;
    Vector3 p = cam.transform().position();
    EXPECT_NEAR(p.x, behind.x, 1e-3f);
    EXPECT_NEAR(p.z, behind.z, 1e-3f);
    EXPECT_NEAR(p.y, 1 + 2.91f, 1e-3f);
    Vector3 look = (Vector3{3, 1, 4} - p).Normalized();
    // A dot product of 0.9999 allows a little under one degree between the camera's forward axis
    // and the line to the target.
    EXPECT_GT(Dot(cam.transform().forward(), look), 0.9999f);
    f.world().DestroyImmediate(&cam);
    // Destroying the camera must clear the static pointer, or it would be left pointing at a
    // component that is gone.
    EXPECT_EQ(SmoothFollow::Instance, nullptr);
}

}  // namespace
