/*
 * Drives the character mover inside a small physics world and the chase camera as plain pose
 * calculations, checking both against directions, heights and angles worked out by hand. The
 * character tests run input through a fixture that advances mover and physics together, then read
 * the body's pose and velocity back from the world. The camera tests need no world: they pass a
 * camera and a target, or a set of points, to one function and check the resulting pose or offset,
 * projecting points into the picture where framing matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/ChaseCamera.h"
#include "engine/vehicles/CharacterMover.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;

// A flat ground with one character on it. The mover is built on the world and the body, so both
// must exist first; members are destroyed in reverse order, which removes the mover before the
// world.
struct CharacterFixture {
    PhysicsWorld world;
    BodyId body;
    std::unique_ptr<CharacterMover> mover;

    explicit CharacterFixture(Vector3 start = {0, 0.95f, 0}) {
        // One unit thick and centred at -0.5, the ground has its top face at y = 0, so heights in
        // the tests are heights above the ground.
        ColliderDesc ground;
        ground.size = {200, 1, 200};
        ground.pose.position = {0, -0.5f, 0};
        world.AddCollider(ground);
        body = CreateCharacterBody(world, {start, {}});
        mover = std::make_unique<CharacterMover>(world, body);
    }
    void Run(float seconds, const CharacterInput& in) {
        // Rounded, because the float quotient can fall just under a whole number and a plain cast
        // would then lose a step: 0.5 s must give 25 steps.
        for (int i = 0; i < int(std::lround(seconds / kStep)); ++i) {
            mover->FixedStep(kStep, in);
            world.Step(kStep);
        }
    }
    Vector3 Position() const { return world.BodyPose(body).position; }
};

}  // namespace

TEST(CharacterMover, WalksWhereTheStickPointsSeenFromTheCamera) {
    struct Case {
        const char* what;
        Vector2 stick;
        float cameraYaw;
        Vector3 direction;
    };
    // Each part of a unit vector at 45 degrees. The expected directions all have length 1, so the
    // dot product below is the cosine of the angle between them and the movement.
    const float r = std::sqrt(0.5f);
    const Case cases[] = {
        {"forward, camera north", {0, 1}, 0, {0, 0, 1}},      {"right, camera north", {1, 0}, 0, {1, 0, 0}},
        {"forward, camera east", {0, 1}, 90, {1, 0, 0}},      {"back, camera east", {0, -1}, 90, {-1, 0, 0}},
        {"diagonal, camera south", {1, 1}, 180, {-r, 0, -r}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterFixture f;
        // The character starts slightly above its standing height of about 0.9. It settles before
        // the start is recorded, or the drop would count as vertical movement.
        f.Run(0.5f, {});
        Vector3 start = f.Position();
        CharacterInput in;
        in.joystick = c.stick;
        in.cameraYaw = c.cameraYaw;
        f.Run(1.0f, in);
        Vector3 moved = f.Position() - start;
        Vector3 flat{moved.x, 0, moved.z};
        // A cosine of 0.995 allows a little under 6 degrees of error.
        EXPECT_GT(Dot(flat.Normalized(), c.direction), 0.995f);
        // Full stick, cut to length 1 on the diagonal: close to the walking speed for a second.
        EXPECT_NEAR(flat.Length(), 6.0f, 0.5f);
        EXPECT_NEAR(moved.y, 0.0f, 0.02f);
        EXPECT_TRUE(f.mover->IsGrounded());
        // Yaw is measured from +z towards +x, hence x comes first: {1, 0, 0} gives 90. The
        // diagonal gives -135, which DeltaAngle treats as equal to 225.
        float facing = std::atan2(c.direction.x, c.direction.z) * kRad2Deg;
        EXPECT_NEAR(DeltaAngle(f.mover->FacingYaw(), facing), 0.0f, 1.0f);
        f.Run(0.5f, {});  // stick released: it stops
        EXPECT_LT(f.world.Velocity(f.body).Length(), 0.05f);
    }
}

TEST(CharacterMover, FallsUnderGravityAndJumpsOnlyFromTheGround) {
    CharacterFixture f({0, 5, 0});
    CharacterInput jump;
    jump.jump = true;
    // Free fall for 0.2 s reaches about -2 m/s, so a speed below -1 shows that the held jump gave
    // no upward push.
    f.Run(0.2f, jump);  // in the air: no jump
    EXPECT_FALSE(f.mover->IsGrounded());
    EXPECT_LT(f.world.Velocity(f.body).y, -1.0f);
    // Falling from 5 to the standing height takes about 0.9 s, so this leaves time to land and
    // settle.
    f.Run(1.5f, {});
    EXPECT_TRUE(f.mover->IsGrounded());
    EXPECT_NEAR(f.Position().y, 0.9f, 0.05f);

    float peak = 0;
    // Jump is held for a single step, then 100 steps without input cover 2 s. A launch at 5.5 m/s
    // rises about 1.54 m and lands after some 1.1 s, so the character is back on the ground at the
    // end.
    f.Run(kStep, jump);
    for (int i = 0; i < 100; ++i) {
        f.Run(kStep, {});
        peak = std::max(peak, f.Position().y);
    }
    // v²/2g above the standing height, give or take a step.
    EXPECT_NEAR(peak - 0.9f, 5.5f * 5.5f / (2 * 9.81f), 0.15f);
    EXPECT_TRUE(f.mover->IsGrounded());
}

TEST(ChaseCamera, HighDampingHoldsTheOffsetWithinOneFrame) {
    // Damping times the frame time is about 4.2 for height and 3.3 for heading. Both exceed 1, so
    // the camera must stop at its goal instead of overshooting it.
    ChaseCameraParams p{2.7f, 2.91f, 250, 200};
    Pose target{{10, 1, -4}, Quaternion::Euler(0, 120, 0)};
    Pose camera{{-30, 40, 25}, Quaternion::Euler(10, -70, 0)};
    Pose out = ChaseCameraStep(camera, target, p, 1.0f / 60);
    // Facing 120 degrees, the target looks along (0.866, 0, -0.5), so the camera belongs near
    // (7.66, 3.91, -2.65) wherever it started.
    Vector3 back = Quaternion::Euler(0, 120, 0) * Vector3::Forward() * -2.7f;
    EXPECT_NEAR(out.position.x, 10 + back.x, 1e-4f);
    EXPECT_NEAR(out.position.z, -4 + back.z, 1e-4f);
    EXPECT_NEAR(out.position.y, 1 + 2.91f, 1e-4f);
    Vector3 look = out.rotation * Vector3::Forward();
    EXPECT_GT(Dot(look, (target.position - out.position).Normalized()), 0.99999f);
}

TEST(ChaseCamera, DampedHeadingTakesTheShorterWayAndHeightEases) {
    struct Case {
        const char* what;
        float cameraYaw, targetYaw, expectedYaw;
    };
    // rotationDamping 3 at dt 0.1: 30 % of the remaining angle.
    const Case cases[] = {
        {"across north, rising", 350, 10, 356},
        {"across north, falling", 10, 350, 4},
        {"plain", 0, 90, 27},
    };
    // From 350 to 10 the short way is +20, and 30 % of it gives 356; the long way, -340, would
    // give 248. The reverse case moves by -6, from 10 to 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChaseCameraParams p{10, 5, 2, 3};
        Pose target{{0, 0, 0}, Quaternion::Euler(0, c.targetYaw, 0)};
        Pose camera{{0, 1, 0}, Quaternion::Euler(0, c.cameraYaw, 0)};
        Pose out = ChaseCameraStep(camera, target, p, 0.1f);
        // The distance is not eased: the camera sits the full 10 units behind the target, along
        // the heading it has reached so far.
        Vector3 back = -(Quaternion::Euler(0, c.expectedYaw, 0) * Vector3::Forward()) * 10.0f;
        EXPECT_NEAR(out.position.x, back.x, 1e-3f);
        EXPECT_NEAR(out.position.z, back.z, 1e-3f);
        EXPECT_NEAR(out.position.y, 1 + (5 - 1) * 0.2f, 1e-4f);  // heightDamping 2 × 0.1
    }
}

namespace {

// Where a point lands in a camera's picture, as fractions of its half-width and half-height (inside
// the picture when both lie in [-1, 1] and it is in front).
struct Seen {
    float x, y, depth;
};
Seen Project(const Pose& camera, Vector3 p, float fovDeg, float aspect) {
    const Vector3 d = p - camera.position;
    const float z = Dot(d, camera.rotation * Vector3::Forward());
    const float t = std::tan(fovDeg * 0.5f * kDeg2Rad);
    return {Dot(d, camera.rotation * Vector3::Right()) / (z * t * aspect),
            Dot(d, camera.rotation * Vector3::Up()) / (z * t), z};
}

}  // namespace

TEST(ChaseCamera, FramingBringsTheSecondObjectIntoViewWithoutTurningTheCamera) {
    struct Case {
        const char* what;
        Vector3 other;
    };
    // The hero at the origin facing +z, the camera 5 m behind and 2.5 m up looking at him.
    const Case cases[] = {
        {"beside the hero, out of the picture", {9, 0.5f, 0}},
        {"behind the camera", {-2, 0.5f, -9}},
        {"ahead and to the left", {-6, 0.5f, 8}},
        {"far ahead", {0, 0.5f, 25}},
    };
    const float fov = 60, aspect = 16.0f / 9.0f, margin = 0.8f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 hero{0, 1, 0};
        Pose camera{{0, 3.5f, -5}, {}};
        camera.rotation = Quaternion::LookRotation(hero - camera.position);
        // The hero counts with both ends, 0.9 above and below his centre, so that framing his
        // middle alone is not enough.
        const Vector3 points[] = {hero + Vector3{0, 0.9f, 0}, hero - Vector3{0, 0.9f, 0}, c.other};
        const Vector3 offset = FrameTogether(camera, points, 3, fov, aspect, margin);
        const Pose framed{camera.position + offset, camera.rotation};
        for (const Vector3& p : points) {
            const Seen s = Project(framed, p, fov, aspect);
            EXPECT_GT(s.depth, 0);
            EXPECT_LE(std::fabs(s.x), margin + 1e-3f);
            EXPECT_LE(std::fabs(s.y), margin + 1e-3f);
        }
        // It backs off or stays, never closes in on what it frames.
        const Vector3 f = camera.rotation * Vector3::Forward();
        // The offset's part along the view direction is positive when the camera moves forward, so
        // its negative may not drop below zero beyond rounding.
        EXPECT_GE(-Dot(offset, f), -1e-3f);
    }
}

TEST(ChaseCamera, FramingWhatIsAlreadyInViewOnlyCentresIt) {
    const Vector3 hero{0, 1, 0};
    Pose camera{{0, 3.5f, -5}, {}};
    camera.rotation = Quaternion::LookRotation(hero - camera.position);
    // The midpoint of these two points lies about 0.35 from the hero, whom the camera already
    // looks at, so centring needs a small shift and the limit of 0.5 leaves little room for
    // backing off.
    const Vector3 points[] = {hero, hero + Vector3{0.5f, 0, 0.5f}};
    const Vector3 offset = FrameTogether(camera, points, 2, 60, 16.0f / 9.0f, 0.8f);
    EXPECT_LT(offset.Length(), 0.5f);
}
