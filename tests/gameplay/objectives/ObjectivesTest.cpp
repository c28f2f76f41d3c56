// The level objectives in a world with real physics: the bike and the hero are teleported into the
// zones and the contacts come from the physics steps.
#include <cmath>

#include "engine/World.h"
#include "engine/vehicles/Motorbike.h"
#include "gameplay/AiroplaneMove.h"
#include "gameplay/CarUpgradeManager.h"
#include "gameplay/Cars_Trig.h"
#include "gameplay/ChangeBikeToChar.h"
#include "gameplay/HighJumpCollider.h"
#include "gameplay/LevelOneCompleteCondition.h"
#include "gameplay/LevelThreeFailCondition.h"
#include "gameplay/LevelTwoCompleteCondition.h"
#include "gameplay/LevelsEnable_Trig.h"
#include "gameplay/RiderRevive.h"
#include "gameplay/StarsCollectLevelCompCondition.h"
#include "gameplay/SuitcaseCollectLevelCompCondition.h"
#include "gameplay/ThiefRunning.h"
#include "gameplay/VehicleSlectionManager.h"
#include "tests/gameplay/objectives/ObjectiveWorld.h"

namespace objectives_test {
namespace {

using engine::Vector3;
using Objectives = ObjectiveWorld;

// The zones carry a tag and no objective, so the counting happens on the bike's side. They are 3
// wide and 10 apart, so a teleport leaves one zone before it enters the next and adds a single
// pass. The eleventh entry gives 0 instead of 11.
TEST_F(Objectives, PassCountRunsToTenAndTheEleventhPassWrapsToZero) {
    Controller(1);
    auto& bike = Bike();
    tw.Step();
    for (int i = 1; i <= 11; ++i) {
        TagZone("Pass" + std::to_string(i), {10.0f * i, 0, 0}, "Pass");
        MoveTo(bike, {10.0f * i, 0, 0});
        EXPECT_EQ(Bike_Trig::count, i <= 10 ? i : 0) << "after pass " << i;
    }
}

TEST_F(Objectives, ParkAndHoldCompletesOnlyAfterAFullSecondInTheZone) {
    Controller(1);
    Zone<LevelOneCompleteCondition>("Park", {0, 0, 0});
    auto& bike = Bike();
    tw.Step();

    // In and out within the second: nothing.
    MoveTo(bike, {0, 0, 0});
    tw.Advance(0.5);
    MoveTo(bike, {0, 0, -100});
    tw.Advance(0.3);
    // Back in: the first check (due now) must not count, a new full second starts.
    MoveTo(bike, {0, 0, 0});
    // The bike came back about 0.9 s after its first entry, and this wait runs to about 1.4 s. A
    // check left over from the first entry falls due at 1 s with the bike inside, and has to be
    // ignored.
    tw.Advance(0.5);
    EXPECT_FALSE(StaticVariables::Is_LevelComplete);
    tw.Advance(0.6);
    EXPECT_TRUE(StaticVariables::Is_LevelComplete);
    EXPECT_FALSE(complete->activeSelf()) << "the page comes 2 s after the check";
    tw.Advance(2.1);
    EXPECT_TRUE(complete->activeSelf());
}

// The contact sets Is_LevelComplete at once in the listed levels; the page is what differs. Levels
// 4, 6 and 12 are even and at least 4, so it shows immediately. Level 2 is too low and 3 and 5 are
// odd, so it waits two seconds.
TEST(ObjectiveCases, ParkOnEntryCompletesAtOnceInEvenLevelsFromFourAndAfterTwoSecondsOtherwise) {
    struct Case {
        int level;
        bool atOnce;
    };
    for (Case c :
         {Case{2, false}, Case{3, false}, Case{4, true}, Case{5, false}, Case{6, true}, Case{12, true}}) {
        // A fixture object per case gives a fresh world, and its constructor resets the static
        // flags, so a completed level does not leak into the next case. TestBody has to be defined
        // because it is pure virtual in ::testing::Test.
        struct W : ObjectiveWorld {
            void TestBody() override {}
        } w;
        w.Controller(c.level);
        w.Zone<LevelTwoCompleteCondition>("Park", {0, 0, 0});
        auto& bike = w.Bike();
        w.tw.Step();
        w.MoveTo(bike, {0, 0, 0});
        EXPECT_TRUE(StaticVariables::Is_LevelComplete) << "level " << c.level;
        EXPECT_EQ(w.complete->activeSelf(), c.atOnce) << "level " << c.level;
        w.tw.Advance(2.1);
        EXPECT_TRUE(w.complete->activeSelf()) << "level " << c.level;
    }
}

TEST_F(Objectives, FailZoneStaysArmedAndASecondTouchAsksForTheFailedPageAgain) {
    Controller(2);
    Zone<LevelThreeFailCondition>("Fail", {0, 0, 0});
    auto& bike = Bike();
    tw.Step();
    MoveTo(bike, {0, 0, 0});
    EXPECT_TRUE(StaticVariables::Is_LevelFailed);
    EXPECT_TRUE(wasted->activeSelf());
    // With the page hidden by hand, its return has to come from the second touch. The bike leaves
    // the zone in between, since a new entry needs an exit first.
    wasted->SetActive(false);
    MoveTo(bike, {0, 0, -100});
    MoveTo(bike, {0, 0, 0});
    EXPECT_EQ(engine::Log::CountContaining("vehicle collided Failed"), 2u);
    EXPECT_TRUE(wasted->activeSelf()) << "the second touch showed the page again";
}

TEST_F(Objectives, RingsCountFromZeroInEveryLevelAndTheTargetCompletesAfterOneSecond) {
    Controller(3);
    auto& objective = Obj("Rings").AddComponent<StarsCollectLevelCompCondition>();
    auto& effect = Obj("Sparkle", false);
    objective.Effect = &effect;
    // The count is static and outlives a level, so the objective has to zero it when it starts;
    // the step below runs that start.
    StarsCollectLevelCompCondition::CountStars_ = 4;  // left over from an earlier ride
    auto& bike = Bike();
    tw.Step();
    EXPECT_EQ(StarsCollectLevelCompCondition::CountStars_, 0);
    objective.FindPlayerStartt();
    EXPECT_EQ(objective.MyPlayer.Get(), &bike);

    std::vector<engine::GameObject*> rings;
    for (int i = 0; i < 5; ++i) {
        // A ring appears just before the bike is moved to it, so the contacts come one at a time.
        // After five of them the level is flagged complete, but the page waits another second.
        rings.push_back(&TagZone("Ring" + std::to_string(i), {10.0f * i, 0, 0}, "Ring"));
        MoveTo(bike, {10.0f * i, 0, 0});
        EXPECT_FALSE(rings.back()->activeSelf()) << "a collected ring goes away";
    }
    EXPECT_EQ(StarsCollectLevelCompCondition::CountStars_, 5);
    EXPECT_TRUE(StaticVariables::Is_LevelComplete);
    EXPECT_NE(engine::GameObject::Find("Sparkle(Clone)"), nullptr) << "an effect at the bike";
    EXPECT_FALSE(complete->activeSelf());
    tw.Advance(1.05);
    EXPECT_TRUE(complete->activeSelf());
}

TEST_F(Objectives, SuitcaseTakenByTheBikeBeforeLeavingItShowsItsEffectAtTheBike) {
    Controller(5);
    auto& objective = Obj("Cases").AddComponent<SuitcaseCollectLevelCompCondition>();
    auto& effect = Obj("Coins", false);
    objective.Effect = &effect;
    auto& bike = Bike();
    tw.Step();
    // The objective has not looked up its player yet. With MyPlayer null, the effect has to take
    // its place from the bike, 2 units above it.
    ASSERT_EQ(objective.MyPlayer.Get(), nullptr);

    TagZone("Case1", {0, 0, 0}, "Money");
    MoveTo(bike, {0, 0, 0});
    EXPECT_EQ(SuitcaseCollectLevelCompCondition::CountCases_, 1);
    engine::GameObject* shown = engine::GameObject::Find("Coins(Clone)");
    ASSERT_NE(shown, nullptr);
    EXPECT_NEAR(shown->transform().position().y, bike.transform().position().y + 2, 1e-3);

    // On foot: the hero picks up the second one and the level completes.
    bike.SetActive(false);
    // The hero is a child of the character and takes part in contacts once that is active. With
    // the bike switched off, the next lookup yields the hero.
    character->SetActive(true);
    objective.FindPlayerStartt();
    EXPECT_EQ(objective.MyPlayer.Get(), hero);
    TagZone("Case2", {20, 0, 0}, "Money");
    MoveTo(*hero, {20, 0, 0});
    EXPECT_EQ(SuitcaseCollectLevelCompCondition::CountCases_, 2);
    EXPECT_TRUE(StaticVariables::Is_LevelComplete);
    tw.Advance(1.05);
    EXPECT_TRUE(complete->activeSelf());
}

// Both fail flags are set before the contact, and the catch adds Is_LevelComplete on top. The bike
// is still stopped by being made kinematic, but the contradictory flags keep the page hidden.
TEST_F(Objectives, ThiefCaughtAfterATimeOutShowsNoCompletePage) {
    Controller(7);
    auto& bike = Bike();
    TagZone("Theif", {0, 0, 0}, "Theif");
    tw.Step();
    StaticVariables::Is_LevelFailed = StaticVariables::Is_TimeFail = true;
    MoveTo(bike, {0, 0, 0});
    EXPECT_TRUE(bike.GetComponent<engine::Rigidbody>()->isKinematic()) << "the bike stops at the thief";
    EXPECT_TRUE(StaticVariables::Is_LevelComplete);
    EXPECT_FALSE(complete->activeSelf()) << "an inconsistent outcome pays nothing";
}

TEST_F(Objectives, HeroCatchingTheThiefStopsTheHeroAndCompletesAfterTwoSeconds) {
    Controller(7);
    character->SetActive(true);
    auto& thief = Zone<ThiefRunning>("Theif", {0, 0, 0}, "Theif", 1.5f);
    tw.Step();
    thief.RunLeft();
    tw.Step(30);
    EXPECT_NE(thief.transform().position().x, 0) << "the first run has started";
    // The thief is already running, so the target is its position at the time of the call, not the
    // place where it was spawned.
    MoveTo(*hero, thief.transform().position());
    EXPECT_TRUE(hero->GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_FALSE(thief.GetComponent<engine::BoxCollider>()->IsTrigger()) << "the caught thief is solid";
    tw.Advance(2.05);
    EXPECT_TRUE(complete->activeSelf());
}

// The effects of an entry come at different times: the flag and the pending controller call are
// there right after the contact, while the gate object is gone about two seconds later.
TEST_F(Objectives, GateStartsTheMissionAreaAndGoesAwayButNotAfterAFailure) {
    Controller(2);
    Zone<LevelsEnable_Trig>("Gate", {0, 0, 0});
    auto& bike = Bike();
    tw.Step();
    MoveTo(bike, {0, 0, 0});
    EXPECT_TRUE(StaticVariables::Is_DownLevelsON);
    EXPECT_TRUE(gm->IsInvoking("ChangeCamAndMapAssign"));
    tw.Advance(2.1);
    EXPECT_EQ(engine::GameObject::Find("Gate"), nullptr);

    // With the flag cleared by hand, a true value below could come from the second gate, and the
    // failed level must stop that gate from setting it.
    StaticVariables::Is_DownLevelsON = false;
    StaticVariables::Is_LevelFailed = true;
    Zone<LevelsEnable_Trig>("Gate2", {30, 0, 0});
    tw.Step();
    MoveTo(bike, {30, 0, 0});
    EXPECT_FALSE(StaticVariables::Is_DownLevelsON);
}

// The throw has to use the car's own axes. Turned 90 degrees about y, its right points along -z
// and its left along +z. A push along the world's left would show up in v.x, which must stay under
// 0.1.
TEST_F(Objectives, CarsHeldStillUntilTheBikeThenThrownAlongTheirOwnLeft) {
    Controller(4);
    auto& zone = Zone<Cars_Trig>("Crash", {0, 0, 0});
    auto& car = Body("Car", "Untagged", engine::layers::Default, {0, 0, 20});
    car.transform().SetEulerAngles({0, 90, 0});  // its left is the world's +z
    zone.Spheres.emplace_back(car.GetComponent<engine::Rigidbody>());
    auto& bike = Bike();
    tw.Step();
    EXPECT_TRUE(car.GetComponent<engine::Rigidbody>()->isKinematic());
    MoveTo(bike, {0, 0, 0});
    auto* rb = car.GetComponent<engine::Rigidbody>();
    EXPECT_FALSE(rb->isKinematic());
    tw.Step(5);
    Vector3 v = rb->velocity();
    EXPECT_GT(v.z, 1.0f) << "pushed along its own left (world +z)";
    EXPECT_LT(std::fabs(v.x), 0.1f);
}

TEST_F(Objectives, PlanePartsAreCollectedFromItsChildrenAndReleased) {
    Controller(8);
    auto& zone = Zone<AiroplaneMove>("PlaneZone", {0, 0, 0});
    auto& plane = Obj("Plane");
    plane.transform().SetPosition({0, 0, 30});
    for (int i = 0; i < 3; ++i)
        Body("Part" + std::to_string(i), "Untagged", 0, {3.0f * i, 0, 30}, &plane.transform());
    zone.MyAirplane = &plane;
    auto& bike = Bike();
    tw.Step();
    // The assert matters because the loops below would pass on an empty list. MyAirplane is
    // assigned before the step, since the zone gathers the child bodies during it.
    ASSERT_EQ(zone.PlaneObjects.size(), 3u);
    for (auto& p : zone.PlaneObjects) EXPECT_TRUE(p->isKinematic());
    MoveTo(bike, {0, 0, 0});
    for (auto& p : zone.PlaneObjects) EXPECT_FALSE(p->isKinematic());
}

TEST_F(Objectives, BikeZonesOfTheStageSetTheGaragesBikeAndOtherZonesKeepIt) {
    Controller(1);
    character->SetActive(true);
    hero->AddComponent<VehicleSlectionManager>();
    auto& garage = Obj("Garage").AddComponent<CarUpgradeManager>();
    // The static number is put to 0, so the 3 below has to come from the B3 zone and not from an
    // earlier choice.
    VehicleSlectionManager::MyBikeNumber = 0;
    TagZone("Bike3", {0, 0, 0}, "B3");
    TagZone("Other", {20, 0, 0}, "Ramp");
    tw.Step();
    MoveTo(*hero, {0, 0, 0});
    EXPECT_EQ(VehicleSlectionManager::MyBikeNumber, 3);
    EXPECT_EQ(garage.CarIndex, 3);
    EXPECT_TRUE(engine::Log::Contains("B3:3"));
    MoveTo(*hero, {20, 0, 0});  // leaving hides the play button (CarIndex 0), entering another zone
    EXPECT_EQ(VehicleSlectionManager::MyBikeNumber, 3) << "a zone of no bike keeps the last bike";
    // The exit set CarIndex to 0, so the entry has to be handled after it and restore the index
    // from the kept bike number.
    EXPECT_EQ(garage.CarIndex, 3);
}

TEST_F(Objectives, JumpGateOpensForAWheelOnly) {
    Controller(1);
    auto& gate = Zone<HighJumpCollider>("Gate", {0, 0, 0});
    // Zone puts the object on the Zones layer, so the layer has to be changed afterwards.
    gate.gameObject().SetLayer(engine::layers::JumpGates);
    auto& wheel = Body("FrontWheel", "Untagged", engine::layers::Wheels, {0, 0, -30});
    tw.Step();
    MoveTo(wheel, {0, 0, 0});
    tw.Step();
    EXPECT_EQ(engine::GameObject::Find("Gate"), nullptr);
    EXPECT_TRUE(engine::Log::Contains("---------------collidedIN-----------"));

    // The bike's body on the jump-gate layer is no wheel: the gate stays.
    auto& second = Zone<HighJumpCollider>("Gate2", {40, 0, 0});
    second.gameObject().SetLayer(engine::layers::JumpGates);
    // This body shares the Wheels layer with the front wheel but differs in name and tag, so the
    // layer alone cannot be what opens the gate.
    auto& body = Body("Chassis", "Vehicle", engine::layers::Wheels, {40, 0, -30});
    tw.Step();
    MoveTo(body, {40, 0, 0});
    EXPECT_NE(engine::GameObject::Find("Gate2"), nullptr);
}

TEST_F(Objectives, HoldingTheBikeInTheLeaveZoneForTwoSecondsPutsThePlayerOnFoot) {
    Controller(7);
    auto& theif = Obj("Theif", false);
    gm->Theif = &theif;
    Zone<ChangeBikeToChar>("Leave", {0, 0, 0});
    auto& bike = Bike();
    // The bike and the thief did not exist when Controller ran its first frame, so the controller
    // has to read both fields later, at the switch.
    gm->Player = &bike;
    tw.Step();
    MoveTo(bike, {0, 0, 0});
    tw.Advance(1.5);
    EXPECT_FALSE(character->activeSelf());
    tw.Advance(0.6);
    EXPECT_TRUE(character->activeSelf());
    EXPECT_FALSE(bike.activeSelf());
    EXPECT_TRUE(theif.activeSelf()) << "level 7 lets the thief loose";
}

// The bike's engine class sees the gameplay flag through a pointer, so the test compares addresses
// as well as the value. Revive runs before the step, and the flag must still be set after it for
// the bike to act on.
TEST_F(Objectives, ReviveControlReachesTheRidingBike) {
    Controller(1);
    auto& bike = Bike();
    auto& motor = bike.AddComponent<engine::Motorbike>();
    Obj("ReviveButton").AddComponent<RiderRevive>().Revive();
    tw.Step();
    EXPECT_EQ(motor.reviveFlag, &StaticVariables::Is_ResumeGame);
    EXPECT_TRUE(StaticVariables::Is_ResumeGame) << "kept until the bike has revived its rider";
}

}  // namespace
}  // namespace objectives_test
