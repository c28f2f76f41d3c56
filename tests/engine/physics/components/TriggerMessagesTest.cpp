/*
 * Checks which objects hear trigger enters and exits, how many they hear and when. The tests share
 * a body with three child colliders that is teleported into a trigger zone and stepped; probes
 * count the messages and keep them as strings, "+Name" for an enter and "-Name" for an exit.
 * Enters wait for a fixed step, while disabling, deactivating or destroying at once gives exits
 * without one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"

using namespace engine;
using engine::testing::PhysicsFixture;
using engine::testing::Probe;

namespace {

constexpr int kZone = 20;
constexpr int kPart[3] = {21, 22, 23};

// A floating body "Bike" with three child spheres "Part0".."Part2" on three layers, 10 m from a
// trigger zone "Zone"; every object carries a Probe.
struct ThreePartBody : PhysicsFixture {
    GameObject* zone = nullptr;
    GameObject* bike = nullptr;
    GameObject* parts[3] = {};
    Rigidbody* rb = nullptr;

    // The argument says how many parts meet the zone, counted from Part0: with 2, layers 21 and 22
    // meet it and 23 does not. Pairs that do not meet are set too, so no test leans on the default
    // layer table.
    explicit ThreePartBody(int meeting) {
        for (int i = 0; i < 3; ++i) physics.physics().SetLayersMeet(kZone, kPart[i], i < meeting);
        zone = &Box("Zone", {0, 0, 0}, {4, 4, 4}, kZone, true);
        zone->AddComponent<Probe>();
        world().BeginBatch();
        bike = &tw.Spawn("Bike");
        bike->transform().SetPosition({0, 0, -10});
        rb = &bike->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        bike->AddComponent<Probe>();
        for (int i = 0; i < 3; ++i) {
            parts[i] = &tw.Spawn("Part" + std::to_string(i), &bike->transform());
            parts[i]->SetLayer(kPart[i]);
            // Offsets are -0.5, 0 and 0.5 m, so with the 0.3 m radius the parts reach 0.8 m either
            // side of the body. That fits inside the zone at its centre and stays well clear of it
            // at z = -10.
            parts[i]->transform().SetLocalPosition({0, 0, 0.5f * float(i - 1)});
            parts[i]->AddComponent<SphereCollider>().radius = 0.3f;
            parts[i]->AddComponent<Probe>();
        }
        world().EndBatch();
        // One step with the body still outside, so the counts start from a settled world.
        tw.Step();
    }
    Probe& Heard(GameObject* go) { return *go->GetComponent<Probe>(); }
    void MoveIn() {
        Teleport(*bike, {0, 0, 0});
        tw.Step();
    }
};

TEST(TriggerMessages, OneMessagePerMeetingColliderPairToBothSidesAndTheBody) {
    // Zero is included: a body with no meeting collider must cause no message at all.
    for (int meeting = 0; meeting <= 3; ++meeting) {
        SCOPED_TRACE("colliders meeting the zone: " + std::to_string(meeting));
        ThreePartBody f(meeting);
        f.MoveIn();
        EXPECT_EQ(f.Heard(f.zone).enters, meeting);
        EXPECT_EQ(f.Heard(f.bike).enters, meeting);  // the body's object hears every pair
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(f.Heard(f.parts[i]).enters, i < meeting ? 1 : 0);
            if (i < meeting) {
                EXPECT_EQ(f.Heard(f.parts[i]).heard, std::vector<std::string>{"+Zone"});
            }
        }
        f.tw.Step(5);  // staying inside says nothing more
        EXPECT_EQ(f.Heard(f.zone).enters, meeting);
        Teleport(*f.bike, {0, 0, 10});
        f.tw.Step();
        EXPECT_EQ(f.Heard(f.zone).exits, meeting);
        EXPECT_EQ(f.Heard(f.bike).exits, meeting);
    }
}

TEST(TriggerMessages, TheZoneHearsTheCollidersOwnObjects) {
    ThreePartBody f(3);
    f.MoveIn();
    // Sorted in a copy, because the order of the three enters within one step is not part of what
    // is tested.
    auto heard = f.Heard(f.zone).heard;
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"+Part0", "+Part1", "+Part2"}));
    for (const auto& h : f.Heard(f.bike).heard) EXPECT_EQ(h, "+Zone");
}

TEST(TriggerMessages, TeleportShowsInTheNextFixedStep) {
    ThreePartBody f(1);
    Teleport(*f.bike, {0, 0, 0});
    EXPECT_EQ(f.rb->position().z, 0.0f);  // the body is there at once
    EXPECT_EQ(f.Heard(f.zone).enters, 0);
    f.tw.Step();
    EXPECT_EQ(f.Heard(f.zone).enters, 1);
}

TEST(TriggerMessages, DisablingGivesExitsAtOnceAndEnablingReEntersOnTheNextStep) {
    ThreePartBody f(3);
    f.MoveIn();
    auto* sphere = f.parts[1]->GetComponent<SphereCollider>();
    // No step runs between this call and the checks below, so the exits must come from within
    // SetEnabled.
    sphere->SetEnabled(false);
    EXPECT_EQ(f.Heard(f.zone).exits, 1);
    EXPECT_EQ(f.Heard(f.zone).heard.back(), "-Part1");
    EXPECT_EQ(f.Heard(f.bike).exits, 1);
    f.tw.Step(3);
    EXPECT_EQ(f.Heard(f.zone).enters, 3);  // a disabled collider touches nothing
    sphere->SetEnabled(true);
    EXPECT_EQ(f.Heard(f.zone).enters, 3);
    f.tw.Step();
    // Three enters from moving in and one more for the sphere that came back.
    EXPECT_EQ(f.Heard(f.zone).enters, 4);
    EXPECT_EQ(f.Heard(f.zone).heard.back(), "+Part1");
}

TEST(TriggerMessages, SwitchingTheBodyOffGivesExitsToTheZoneOnlyAndItComesBackWhereItWas) {
    ThreePartBody f(3);
    f.MoveIn();
    f.bike->SetActive(false);
    EXPECT_EQ(f.Heard(f.zone).exits, 3);
    EXPECT_EQ(f.Heard(f.bike).exits, 0);  // an inactive object hears nothing
    f.tw.Step(10);
    f.bike->SetActive(true);
    f.tw.Step();
    // Three enters from the first arrival and three from the return, since switching off ended
    // every pair.
    EXPECT_EQ(f.Heard(f.zone).enters, 6);
    EXPECT_NEAR(f.rb->position().z, 0.0f, 1e-4f);
}

TEST(TriggerMessages, DestroyingTheZoneGivesExitsTheSameFrameToTheOtherSideOnly) {
    ThreePartBody f(3);
    f.MoveIn();
    // Taken before the destroy and read only before the next step, which frees the zone and its
    // probe with it.
    Probe& zoneProbe = f.Heard(f.zone);
    f.world().Destroy(f.zone);
    EXPECT_EQ(zoneProbe.exits, 0);
    f.tw.Step();  // deferred destroys run at the end of the frame
    EXPECT_EQ(f.world().FindByPath("/Zone"), nullptr);
    EXPECT_EQ(f.Heard(f.bike).exits, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.Heard(f.parts[i]).heard.back(), "-Zone");
}

TEST(TriggerMessages, DestroyingOnePartAtOnceGivesItsExit) {
    ThreePartBody f(3);
    f.MoveIn();
    // The part is gone when this returns, so parts[2] must not be used afterwards.
    f.world().DestroyImmediate(f.parts[2]);
    EXPECT_EQ(f.Heard(f.zone).exits, 1);
    EXPECT_EQ(f.Heard(f.zone).heard.back(), "-Part2");
    EXPECT_EQ(f.Heard(f.bike).exits, 1);
    // Further steps must not report the lost pair a second time.
    f.tw.Step(3);
    EXPECT_EQ(f.Heard(f.zone).exits, 1);
}

TEST(TriggerMessages, ALayerChangeKeepsTheColliderCurrent) {
    ThreePartBody f(1);
    f.MoveIn();
    EXPECT_EQ(f.Heard(f.zone).enters, 1);
    f.parts[1]->SetLayer(kPart[0]);  // now on a layer that meets the zone
    f.tw.Step();
    EXPECT_EQ(f.Heard(f.zone).enters, 2);
    EXPECT_EQ(f.Heard(f.zone).heard.back(), "+Part1");
    // Layer 23 does not meet the zone in this setup, so the pair ends on the next step although
    // nothing has moved.
    f.parts[1]->SetLayer(kPart[2]);
    f.tw.Step();
    EXPECT_EQ(f.Heard(f.zone).exits, 1);
}

// A zone that switches off whatever enters it, as a collected ring does.
class Collector : public Behaviour {
public:
    // Runs while the enter message is still being delivered, so the exits it causes are raised
    // inside that delivery.
    void OnTriggerEnter(Collider& other) override { other.gameObject().SetActive(false); }
};

TEST(TriggerMessages, AComponentSwitchingTheOtherOffMidMessageIsSafe) {
    ThreePartBody f(3);
    f.zone->AddComponent<Collector>();
    f.MoveIn();
    // Each part is switched off by the first message about it; its exit follows at once.
    EXPECT_EQ(f.Heard(f.zone).enters, f.Heard(f.zone).exits);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.parts[i]->activeSelf());
    f.tw.Step(3);
    // A pair left behind here would mean that switching off mid-message ended the messages but not
    // the contact record.
    EXPECT_EQ(f.physics.physics().TouchingPairCount(), 0u);
}

TEST(TriggerMessages, AZoneMovedByCodeFindsARestingBody) {
    PhysicsFixture f;
    GameObject& zone = f.Box("Thief", {20, 0, 0}, {2, 2, 2}, kZone, true);
    zone.AddComponent<Probe>();
    f.world().BeginBatch();
    GameObject& hero = f.tw.Spawn("Hero");
    hero.SetLayer(kPart[0]);
    hero.AddComponent<Rigidbody>().SetUseGravity(false);
    hero.AddComponent<SphereCollider>();
    f.world().EndBatch();
    f.tw.Step(2);
    EXPECT_EQ(zone.GetComponent<Probe>()->enters, 0);
    // Only the zone moves; the hero has no gravity and rests at the origin, so the pair must be
    // found from the zone's side.
    zone.transform().SetPosition({0.5f, 0, 0});  // a tween moves the zone over the hero
    f.tw.Step();
    EXPECT_EQ(zone.GetComponent<Probe>()->heard, std::vector<std::string>{"+Hero"});
}

}  // namespace
