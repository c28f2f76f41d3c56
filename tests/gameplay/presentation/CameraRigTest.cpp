/*
 * Drives two cameras through simulated time: one rides with a bike, the other circles a showroom
 * vehicle. The riding camera's view is held in the static camviewvalue, where 1 follows, 2 orbits
 * and 3 is the look after a stunt. That value and Time::timeScale are shared between tests, so
 * they are set or restored around the checks. Both fixtures build their scene in the constructor;
 * the tests then step the world and compare parent, position, heading and field of view.
 */
#include <cmath>

#include "AnimFixture.h"
#include "engine/Time.h"
#include "engine/scene/Camera.h"
#include "gameplay/CameraFollow.h"
#include "gameplay/RotCam.h"

using namespace engine;
using uianim::AnimTest;

namespace {

class CameraRig : public AnimTest {
protected:
    // CameraFollow is handed no reference to the bike or its mounts. It has to find them itself,
    // so they are in place before it is added.
    CameraRig() {
        bike = &tw.Spawn("Bike");
        bike->SetTag("Vehicle");
        bike->transform().SetPosition({10, 0, 20});
        for (const char* name : {"BACKCAM", "CAMPOS", "CUBECAM", "FRONTCAM", "PLAYERCAM", "FOLLOWCAM"})
            tw.Spawn(name, &bike->transform()).transform().SetLocalPosition({0, 1, -3});
        cam = &tw.Spawn("VehicleCam");
        follow = &cam->AddComponent<CameraFollow>();
    }
    ~CameraRig() override { Time::timeScale = 1; }
    Transform* Parent() const { return cam->transform().parent(); }
    // A dot product of unit vectors above 0.999 allows an error of about 2.5 degrees.
    bool LooksAtBike() const {
        Vector3 to = (bike->transform().position() - cam->transform().position()).Normalized();
        return Dot(to, cam->transform().forward()) > 0.999f;
    }

    GameObject* bike;
    GameObject* cam;
    CameraFollow* follow;
};

}  // namespace

TEST_F(CameraRig, ShowsTheOrbitViewForFiveSecondsFromASpawnThenFollows) {
    CameraFollow::camviewvalue = 3;
    auto& another = tw.Spawn("Other").AddComponent<CameraFollow>();
    EXPECT_EQ(CameraFollow::camviewvalue, 1) << "every new rig starts in the follow view";
    world().DestroyImmediate(&another.gameObject());

    tw.Advance(0.15);
    EXPECT_EQ(follow->Player1.Get(), bike);
    EXPECT_EQ(At("/CAMPOS").transform().parent(), nullptr) << "CAMPOS is detached at start";
    EXPECT_EQ(CameraFollow::camviewvalue, 1);
    EXPECT_EQ(Parent(), &At("/Bike/FOLLOWCAM").transform());
    Vector3 local = cam->transform().localPosition();
    EXPECT_NEAR(local.y, 2, 1e-5);
    EXPECT_NEAR(local.z, -2, 1e-5);
    EXPECT_NEAR(cam->transform().localEulerAngles().x, 25, 1e-3);

    tw.Advance(0.1);  // 0.25 s
    EXPECT_EQ(CameraFollow::camviewvalue, 2);
    EXPECT_EQ(Parent(), &At("/Bike/BACKCAM").transform());
    auto heading = [&] {
        Vector3 d = cam->transform().position() - bike->transform().position();
        return std::atan2(d.x, d.z) * kRad2Deg;
    };
    float before = heading();
    tw.Advance(1.0);
    // DeltaAngle handles the jump at 180 degrees. The orbit moves in physics steps, and one step
    // of 0.02 s is 1.4 degrees, which the tolerance of 2 covers.
    EXPECT_NEAR(std::fabs(DeltaAngle(before, heading())), 70, 2.0) << "70 degrees per second of physics time";
    EXPECT_TRUE(LooksAtBike());

    tw.Advance(3.85);  // 5.1 s
    EXPECT_EQ(CameraFollow::camviewvalue, 2);
    tw.Advance(0.15);  // 5.25 s
    EXPECT_EQ(CameraFollow::camviewvalue, 1);
    EXPECT_EQ(Parent(), &At("/Bike/FOLLOWCAM").transform());
}

TEST_F(CameraRig, StuntLookAfterARampSitsAtTheWorldOriginForAboutASecond) {
    // Waits until the orbit view after the spawn is over, so that its end does not change the view
    // in the middle of the stunt look.
    tw.Advance(5.3);
    cam->transform().SetParent(nullptr);  // the ramp jump detaches the camera
    CameraFollow::camviewvalue = 3;
    tw.Advance(0.5);
    EXPECT_EQ(Parent(), nullptr);
    Vector3 p = cam->transform().position();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.z, 0);
    EXPECT_TRUE(LooksAtBike());
    tw.Advance(0.45);  // 0.95 s
    EXPECT_EQ(CameraFollow::camviewvalue, 3);
    tw.Advance(0.1);  // 1.05 s
    EXPECT_EQ(CameraFollow::camviewvalue, 1);
    EXPECT_EQ(Parent(), &At("/Bike/FOLLOWCAM").transform());

    // Every stunt step scheduled one more reset: for about another second each frame forces time
    // scale 1 again, and after that nothing does.
    tw.Advance(0.4);
    // The eight frames at quarter speed give about 0.033 s of scaled time, enough for at least one
    // physics step and so for one reset.
    Time::timeScale = 0.25f;
    tw.Step(8);  // the resets are one physics step (0.02 s of scaled time) apart
    EXPECT_EQ(Time::timeScale, 1);
    tw.Advance(1.0);
    EXPECT_FALSE(follow->IsInvoking("ChangeTheValue"));
    Time::timeScale = 0.5f;
    tw.Step(10);
    EXPECT_EQ(Time::timeScale, 0.5f);
}

TEST_F(CameraRig, CameraSwitchTogglesAndLeavesTheStuntLookForTheFollowView) {
    // Values other than 1, 2 and 3 are left as they are.
    const int cases[][2] = {{1, 2}, {2, 1}, {3, 1}, {0, 0}, {7, 7}};
    for (const auto& c : cases) {
        CameraFollow::camviewvalue = c[0];
        follow->CameraSwitch();
        EXPECT_EQ(CameraFollow::camviewvalue, c[1]) << "from " << c[0];
    }
}

TEST_F(CameraRig, ChaseComputationsKeepTheirOffsets) {
    tw.Step();
    follow->StopAllCoroutines();
    CameraFollow::camviewvalue = 0;  // no mode: only the computations below move it
    cam->transform().SetParent(nullptr);
    // With a speed of 5 the blend is complete in one call, so the camera lands 2 above the bike
    // and 5 behind it: from the bike's (10, 0, 20) to (10, 2, 15).
    Time::deltaTime = 1;  // the fractions clamp to 1
    follow->followSpeed = 5;
    follow->UpdateCameraPositions();
    Vector3 p = cam->transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 15, 1e-4);

    // A damping of 10 over this one-second frame clamps as well, so Cam reaches its goal in a
    // single call.
    follow->heightDamping = follow->rotationDamping = 10;
    follow->Cam();
    p = cam->transform().position();
    EXPECT_NEAR(p.x, 10, 1e-3);
    EXPECT_NEAR(p.y, 16 - 0.4f, 1e-3);
    EXPECT_NEAR(p.z, 20 - 21 + 1, 1e-3);

    follow->moveCamera();
    EXPECT_TRUE(Log::Contains("its here rotatin"));
    EXPECT_TRUE(LooksAtBike());
}

namespace {

class Showcase : public AnimTest {
protected:
    Showcase() {
        GameObject& root = tw.Spawn("Showroom");
        cam = &tw.Spawn("Main");
        cam->SetTag("MainCamera");
        camera = &cam->AddComponent<Camera>();
        camera->fieldOfView = 50;
        cam->transform().SetPosition({0, 0, -10});
        rot = &cam->AddComponent<RotCam>();
        rot->vehicleRoot = &root;
    }
    float Heading() const {
        Vector3 p = cam->transform().position();
        return std::atan2(p.x, p.z) * kRad2Deg;
    }
    GameObject* cam;
    Camera* camera;
    RotCam* rot;
};

}  // namespace

// The wait lets speed and zoom settle first. After that one frame turns the camera by 0.1 degrees,
// and the field of view has risen from 50 to 60.
TEST_F(Showcase, IdleSpinsATenthOfADegreePerFrameAndZoomsBackOut) {
    tw.Advance(5);
    EXPECT_NEAR(rot->x, 0.1f, 1e-4);
    float before = Heading();
    tw.Step();
    EXPECT_NEAR(DeltaAngle(before, Heading()), 0.1f, 1e-3);
    EXPECT_NEAR(camera->fieldOfView, 60, 0.1);
    EXPECT_NEAR(Distance(cam->transform().position(), {0, 0, 0}), 10, 1e-3) << "orbits at its distance";
}

// The speed is half the pixels moved per frame: 10 give 5, while 100 would give 50 but stop at the
// limit of 10. The sign follows the drag direction.
TEST_F(Showcase, DraggingSetsTheOrbitSpeedFromThePointerWithinLimits) {
    struct Case {
        float pixelsPerFrame;
        float speed;
    };
    for (const Case c : {Case{10, 5}, Case{-10, -5}, Case{100, 10}, Case{-100, -10}}) {
        SCOPED_TRACE(c.pixelsPerFrame);
        // 70 lies outside the allowed range, so the first held frame has to bring it back in;
        // holding on then narrows it to 50.
        camera->fieldOfView = 70;
        Input::Reset();
        Vector2 at{640, 360};
        Input::QueuePointerDown(at);
        for (int i = 0; i < 180; ++i) {
            at.x += c.pixelsPerFrame;
            Input::QueuePointerMove(at);
            tw.Step();
            if (i == 0) {
                EXPECT_LE(camera->fieldOfView, 60) << "clamped into 50..60 while held";
            }
        }
        EXPECT_NEAR(rot->x, c.speed, 1e-3);
        EXPECT_NEAR(camera->fieldOfView, 50, 0.6);
        Input::QueuePointerUp(at);
        tw.Step();
    }
}
