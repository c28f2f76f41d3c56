/*
 * Drives a simulated motorbike through a physics world and checks how it stands, accelerates,
 * steers, brakes, crashes, revives, jumps and touches triggers. BikeFixture builds the ground, the
 * body and the controller and lets them settle for one second, so a test begins with a bike at
 * rest. Run is the clock: it hands one input to the controller, then steps the world, in fixed
 * steps of 0.02 s. Results are read back from the controller and from the body's pose and
 * velocity, with +Z as the riding direction and +X as right.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/Log.h"
#include "engine/vehicles/MotorbikeController.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
constexpr int kGround = 0, kChassis = 8, kWheels = 9, kRider = 11;

// A bike on a flat 400 m square, standing still and upright after a short settle.
struct BikeFixture {
    // Declared before the controller, so it is destroyed after it: the controller is built on this
    // world.
    PhysicsWorld world;
    MotorbikeParts parts;
    std::unique_ptr<MotorbikeController> bike;

    BikeFixture() {
        // Wheel colliders do not touch the ground layer, so contacts on them cannot hold the bike
        // up. The controller learns which layer is ground from groundMask below.
        world.SetLayersMeet(kWheels, kGround, false);
        world.SetLayersMeet(kRider, kChassis, false);
        world.SetLayersMeet(kRider, kWheels, false);
        ColliderDesc ground;
        ground.size = {400, 1, 400};
        // The ground is 1 m thick, so a centre at -0.5 puts its top face at y = 0 and heights can
        // be read directly from y.
        ground.pose.position = {0, -0.5f, 0};
        ground.layer = kGround;
        world.AddCollider(ground);
        MotorbikeSettings s;
        s.riderLayer = kRider;
        s.groundMask = LayerBit(kGround);
        parts = CreateMotorbikeBody(world, {{0, 0.8f, 0}, {}}, s, {kChassis, kWheels});
        bike = std::make_unique<MotorbikeController>(world, parts.body, s);
        Run(1.0f, {});
    }

    void Run(float seconds, const MotorbikeInput& in) {
        // Rounded, not truncated: a quotient such as 0.6 / 0.02 may land just under 30 in floating
        // point and would lose a step. Durations under half a step run nothing.
        for (int i = 0; i < int(std::lround(seconds / kStep)); ++i) {
            bike->FixedStep(kStep, in);
            world.Step(kStep);
        }
    }
    Pose BikePose() const { return world.BodyPose(parts.body); }
    float Heading() const { return BikePose().rotation.EulerAngles().y; }
};

MotorbikeInput Throttle(float t, float steer = 0) {
    MotorbikeInput in;
    in.throttle = t;
    in.steer = steer;
    return in;
}

}  // namespace

TEST(Motorbike, StandsUprightOnItsSuspension) {
    BikeFixture f;
    f.Run(3.0f, {});
    EXPECT_FALSE(f.bike->IsCrashed());
    EXPECT_TRUE(f.bike->IsWheelGrounded(true));
    EXPECT_TRUE(f.bike->IsWheelGrounded(false));
    EXPECT_LT(f.bike->TiltAngle(), 3.0f);
    // The small speed limit catches a suspension that still bounces or a bike that creeps away.
    EXPECT_LT(f.world.Velocity(f.parts.body).Length(), 0.05f);
    // The chassis rides clear of the ground: the wheels carry it.
    EXPECT_GT(f.BikePose().position.y, 0.5f);
}

TEST(Motorbike, AcceleratesStraightUnderThrottle) {
    BikeFixture f;
    f.Run(3.0f, Throttle(1));
    EXPECT_GT(f.bike->ForwardSpeed(), 15.0f);
    EXPECT_GT(f.BikePose().position.z, 20.0f);
    EXPECT_NEAR(f.BikePose().position.x, 0.0f, 0.5f);
    EXPECT_LT(f.bike->TiltAngle(), 5.0f);
    EXPECT_FALSE(f.bike->IsCrashed());
    // Twenty more seconds at full throttle would carry the speed past the limit if nothing held it
    // there.
    f.Run(20.0f, Throttle(1));
    EXPECT_LE(f.bike->ForwardSpeed(), f.bike->Settings().maxSpeed + 0.5f);
}

TEST(Motorbike, SteersTowardsTheStickAndLeansIntoTheTurn) {
    for (float steer : {1.0f, -1.0f}) {
        SCOPED_TRACE(steer > 0 ? "right" : "left");
        BikeFixture f;
        f.Run(2.0f, Throttle(1));
        f.Run(1.0f, Throttle(0.5f, steer));
        float turned = DeltaAngle(0, f.Heading());
        // Multiplying by steer folds both directions into one check: a turn of -40 with steer -1
        // gives 40, which passes, while a turn the wrong way gives a negative number.
        EXPECT_GT(turned * steer, 30.0f);
        EXPECT_GT(f.BikePose().position.x * steer, 1.0f);
        // Leaning into the turn: the bike's up points to the inside.
        Vector3 up = f.BikePose().rotation * Vector3::Up();
        Vector3 right = f.BikePose().rotation * Vector3::Right();
        // The bike's own up and right are perpendicular, so their dot product is zero at any lean.
        // Flattening right onto the ground makes the lean visible: the product is then about the
        // sine of the roll, and 0.1 asks for nearly 6 degrees.
        Vector3 flatRight = Vector3{right.x, 0, right.z}.Normalized();
        EXPECT_GT(Dot(up, flatRight) * steer, 0.1f);
        EXPECT_FALSE(f.bike->IsCrashed());
    }
}

TEST(Motorbike, BrakesToAStopThenReversesSlowly) {
    BikeFixture f;
    f.Run(2.0f, Throttle(1));
    ASSERT_GT(f.bike->ForwardSpeed(), 10.0f);
    MotorbikeInput brake;
    brake.brake = 1;
    int steps = 0;
    // Ends at 0.5 and not at zero, because a held brake goes on into reverse. The cap of 500
    // steps, 10 s, keeps the loop finite if the bike does not slow down.
    while (f.bike->ForwardSpeed() > 0.5f && steps < 500) {
        f.Run(kStep, brake);
        ++steps;
    }
    EXPECT_LT(steps * kStep, 2.0f);
    EXPECT_FALSE(f.bike->IsCrashed());
    f.Run(0.6f, {});  // pedals released: it rolls to rest
    EXPECT_NEAR(f.bike->ForwardSpeed(), 0.0f, 0.3f);
    // The same brake input that stopped the moving bike now drives the resting one backwards.
    // Reverse speed is negative, so the limit below is a lower bound.
    f.Run(3.0f, brake);
    EXPECT_LT(f.bike->ForwardSpeed(), -2.0f);
    EXPECT_GE(f.bike->ForwardSpeed(), -f.bike->Settings().maxReverseSpeed - 0.5f);
}

TEST(Motorbike, CrashesPastTheTiltOrOnImpactAndThrowsTheRider) {
    struct Case {
        const char* what;
        float roll;  // deg, applied by teleport
        bool wall;
        bool crashes;
    };
    // The two tilt cases place the crash limit somewhere between 40 and 80 degrees without fixing
    // its value.
    const Case cases[] = {
        {"tipped past the limit", 80, false, true},
        {"leaning within the limit", 40, false, false},
        {"ridden into a wall", 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BikeFixture f;
        if (c.wall) {
            ColliderDesc wall;
            wall.size = {10, 4, 1};
            wall.pose.position = {0, 2, 40};
            f.world.AddCollider(wall);
            f.Run(4.0f, Throttle(1));
        } else {
            Pose p = f.BikePose();
            f.world.Teleport(f.parts.body,
                             {p.position + Vector3{0, 0.3f, 0}, Quaternion::Euler(0, 0, c.roll)});
            // The teleport only sets the pose; the controller has to be stepped before it can
            // notice the tilt.
            f.Run(kStep * 2, {});
        }
        EXPECT_EQ(f.bike->IsCrashed(), c.crashes);
        // The rider has a separate body only after a crash, so a null id means still seated.
        EXPECT_EQ(f.bike->RiderBody().IsNull(), !c.crashes);
        if (!c.crashes) continue;
        Vector3 seat = f.world.BodyPose(f.bike->RiderBody()).position;
        f.Run(2.0f, Throttle(1, 1));  // the controls no longer hold it up
        EXPECT_GT(f.bike->TiltAngle(), 45.0f);
        EXPECT_GT(Distance(f.world.BodyPose(f.bike->RiderBody()).position, seat), 0.5f);
    }
}

TEST(Motorbike, ReviveWaitsForTheCrashToSettleThenRightsTheBike) {
    BikeFixture f;
    bool reviveFlag = false;
    // The controller works on the caller's bool: a step that revives the bike clears it, any other
    // step leaves it as it was.
    f.bike->SetReviveFlag(&reviveFlag);
    f.Run(1.0f, Throttle(0.6f));
    Pose p = f.BikePose();
    // Tip it over sideways at a heading of 30°.
    f.world.Teleport(f.parts.body, {p.position + Vector3{0, 0.3f, 0}, Quaternion::Euler(0, 30, 85)});
    f.Run(kStep, {});
    ASSERT_TRUE(f.bike->IsCrashed());
    // Counted after the crash has been noticed, so the one extra entry expected later comes from
    // the revive. Comparing with a count taken here keeps entries of earlier tests out of it.
    std::size_t before = Log::CountContaining("crashed//////");

    reviveFlag = true;  // pressed at once: too early, the flag waits
    f.Run(0.5f, {});
    EXPECT_TRUE(f.bike->IsCrashed());
    EXPECT_TRUE(reviveFlag);

    // Lowered during the wait, otherwise the bike would be revived as soon as the crash settled
    // and the settled state could not be checked.
    reviveFlag = false;
    f.Run(f.bike->Settings().maxSettleTime, {});
    ASSERT_TRUE(f.bike->IsCrashSettled());
    // The bike lies on its side here, so the heading comes from its forward vector seen from
    // above. With x before z, +Z gives 0 and +X gives 90 degrees.
    Vector3 lying = f.BikePose().rotation * Vector3::Forward();
    float heading = std::atan2(lying.x, lying.z) * kRad2Deg;
    reviveFlag = true;
    f.Run(kStep, {});
    EXPECT_FALSE(f.bike->IsCrashed());
    EXPECT_FALSE(reviveFlag);
    EXPECT_TRUE(f.bike->RiderBody().IsNull());
    EXPECT_EQ(Log::CountContaining("crashed//////"), before + 1);
    EXPECT_NEAR(DeltaAngle(f.Heading(), heading), 0.0f, 1.0f);
    EXPECT_GT(f.world.Velocity(f.parts.body).y, 0.5f);  // the upward push

    f.Run(1.5f, {});
    EXPECT_LT(f.bike->TiltAngle(), 5.0f);
    EXPECT_TRUE(f.bike->IsGrounded());
    f.Run(2.0f, Throttle(1));  // and it rides on
    EXPECT_GT(f.bike->ForwardSpeed(), 8.0f);
    EXPECT_FALSE(f.bike->IsCrashed());

    reviveFlag = true;  // not crashed: nothing to revive, the flag stays for the next crash
    f.Run(0.5f, Throttle(1));
    EXPECT_TRUE(reviveFlag);
    EXPECT_EQ(Log::CountContaining("crashed//////"), before + 1);
}

TEST(Motorbike, JumpsARampAndLandsRiding) {
    BikeFixture f;
    ColliderDesc ramp;
    ramp.size = {6, 0.5f, 8};
    ramp.pose.position = {0, 1.0f, 30};
    // Tilted by 15 degrees, the top face climbs from about 0.2 m to about 2.3 m and ends near z =
    // 33.9, so the test for z > 35 below looks only past the ramp.
    ramp.pose.rotation = Quaternion::Euler(-15, 0, 0);  // rises towards +Z
    f.world.AddCollider(ramp);
    bool airborne = false;
    float peak = 0;
    // Stepped singly, because the flight is over by the end and has to be caught on the way.
    for (int i = 0; i < 300; ++i) {
        f.Run(kStep, Throttle(1));
        if (f.BikePose().position.z > 35 && !f.bike->IsGrounded()) airborne = true;
        peak = std::max(peak, f.BikePose().position.y);
    }
    EXPECT_TRUE(airborne);
    EXPECT_GT(peak, 2.5f);
    EXPECT_GT(f.BikePose().position.z, 60.0f);
    EXPECT_FALSE(f.bike->IsCrashed());
    EXPECT_TRUE(f.bike->IsGrounded());
}

TEST(Motorbike, WheelsMeetGatesAndTheChassisMeetsZones) {
    constexpr int kZones = 12, kGates = 13;
    BikeFixture f;
    // Zones ignore the wheels and gates ignore the chassis, so each trigger can report only the
    // part meant for it.
    f.world.SetLayersMeet(kWheels, kZones, false);
    f.world.SetLayersMeet(kChassis, kGates, false);
    ColliderDesc zone;
    zone.isTrigger = true;
    zone.size = {6, 4, 2};
    zone.pose.position = {0, 2, 15};
    zone.layer = kZones;
    ColliderId zoneId = f.world.AddCollider(zone);
    ColliderDesc gate = zone;
    gate.pose.position = {0, 2, 30};
    gate.layer = kGates;
    ColliderId gateId = f.world.AddCollider(gate);
    // Drops events left from the set-up, so that the list holds only what the ride causes.
    f.world.TakeEvents();
    std::vector<std::pair<ColliderId, ColliderId>> enters;
    for (int i = 0; i < 200; ++i) {
        f.Run(kStep, Throttle(1));
        for (const TriggerEvent& e : f.world.TakeEvents())
            if (e.kind == TriggerEvent::Kind::Enter) enters.push_back({e.a, e.b});
    }
    // One entry for the chassis in the zone and one for each wheel in the gate.
    ASSERT_EQ(enters.size(), 3u);
    EXPECT_EQ(enters[0].first, f.parts.chassis);  // created before the zone: the lower slot
    EXPECT_EQ(enters[0].second, zoneId);
    for (int i : {1, 2}) {
        EXPECT_EQ(enters[std::size_t(i)].second, gateId);
        EXPECT_TRUE(enters[std::size_t(i)].first == f.parts.frontWheel ||
                    enters[std::size_t(i)].first == f.parts.backWheel);
    }
    EXPECT_EQ(enters[1].first, f.parts.frontWheel);  // the front wheel arrives first
}
