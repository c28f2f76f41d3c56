/*
 * Moves the camera around the bike according to camviewvalue, which FixedUpdate reads on each
 * physics step: 1 is a fixed seat on FollowCam, 2 an orbit and 3 a look from the parent's origin.
 * OnnEnable finds the bike and the camera mounts by tag and name and starts two chained coroutines
 * that play the opening orbit. Cam, moveCamera and UpdateCameraPositions are separate ways of
 * following that ignore camviewvalue; each computes one step per call. Missing objects are
 * tolerated throughout, and the part that needs them is skipped.
 */
#include "gameplay/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Time.h"

using namespace engine;

// The transform is resolved on each use and not kept, so a bike that is gone gives null here
// instead of a stale pointer.
Transform* CameraFollow::Bike() const {
    GameObject* go = Player1.Get();
    return go ? &go->transform() : nullptr;
}

void CameraFollow::OnnEnable() {
    Player1 = GameObject::FindWithTag("Vehicle");
    if (!Player1) Log::Warn("camera") << "CameraFollow: no object tagged Vehicle to follow";
    Back_Camara = GameObject::Find("BACKCAM");
    Campos = GameObject::Find("CAMPOS");
    CubeCamara = GameObject::Find("CUBECAM");
    FrontCam = GameObject::Find("FRONTCAM");
    CamCentre = GameObject::Find("PLAYERCAM");
    FollowCam = GameObject::Find("FOLLOWCAM");
    // Detached from its parent, so from here on it no longer moves along with it.
    if (GameObject* c = Campos.Get()) c->transform().SetParent(nullptr);
    StartCoroutine(RotCam(0.2f));
}

// Opening sequence: the orbit begins after the given delay, 0.2 s from OnnEnable, and FirstLook
// ends it 5 s later, so the follow view starts about 5.2 s in.
Coroutine CameraFollow::RotCam(float delay) {
    co_await Seconds{delay};
    camviewvalue = 2;
    StartCoroutine(FirstLook(5));
}

Coroutine CameraFollow::FirstLook(float delay) {
    co_await Seconds{delay};
    camviewvalue = 1;
}

void CameraFollow::FixedUpdate() {
    Transform* bike = Bike();
    Transform& cam = transform();
    switch (camviewvalue) {
        case 1:
            // Parent first, then the local pose: the offset and the tilt of 25 are meant relative
            // to FollowCam. Setting them again on each step undoes any drift and picks up a change
            // of view at once.
            if (GameObject* f = FollowCam.Get()) cam.SetParent(&f->transform());
            cam.SetLocalPosition({0, 2, -2});
            cam.SetLocalRotation(Quaternion::Euler(25, 0, 0));
            break;
        case 2:
            if (GameObject* b = Back_Camara.Get()) cam.SetParent(&b->transform(), true);
            if (bike) {
                // Scaled by the fixed step, so the orbit's speed does not depend on the step
                // length. At a step of 0.02 s the angle grows by 1.4 each time, and over the
                // opening 5 s by about 350, nearly a full circle.
                cam.RotateAround(bike->position(), Vector3::Up(), 70 * Time::fixedDeltaTime);
                // Turning towards the bike comes after the move, so the aim matches the new
                // position.
                cam.LookAt(*bike);
            }
            break;
        case 3:
            cam.SetLocalPosition({0, 0, 0});
            if (bike) cam.LookAt(*bike);
            Invoke("ChangeTheValue", 1);
            break;
        default:
            break;
    }
}

// Toggles between follow and orbit: 1 goes to 2, while 2 and 3 both go to 1. Any other value is
// left alone.
void CameraFollow::CameraSwitch() {
    if (camviewvalue == 1)
        camviewvalue = 2;
    else if (camviewvalue == 2 || camviewvalue == 3)
        camviewvalue = 1;
}

// Ends view 3 by returning to the follow view, and also puts the global time scale back to normal.
// FixedUpdate schedules it by its string name, so that name and the registered one must stay the
// same.
void CameraFollow::ChangeTheValue() {
    camviewvalue = 1;
    Time::timeScale = 1;
}

// One step of a damped chase that sets only the position; the camera's own yaw is read as the
// starting heading but not written back.
void CameraFollow::Cam() {
    Transform* bike = Bike();
    if (!bike) return;
    Transform& cam = transform();
    const float dt = Time::deltaTime;
    float wanted = bike->eulerAngles().y - angle;
    // LerpAngle takes the short way round, so crossing from 359 to 1 does not spin the camera.
    // Clamping the fraction makes a long frame land on the target instead of passing it.
    float heading = LerpAngle(cam.eulerAngles().y, wanted, Clamp01(rotationDamping * dt));
    float camHeight = cam.position().y;
    // Closes a share of the height gap per call: at height 3 with a target of 5, a damping of 2
    // and a frame of 0.1 s, the share is 0.2 and the result 3.4.
    camHeight += (bike->position().y + height - camHeight) * Clamp01(heightDamping * dt);
    Vector3 pos = bike->position() - (Quaternion::Euler(0, heading, 0) * Vector3::Forward()) * distance;
    pos.y = camHeight - 0.4f;
    pos.z += 1;
    cam.SetPosition(pos);
}

void CameraFollow::moveCamera() {
    Transform* bike = Bike();
    if (!bike) return;
    Transform& cam = transform();
    const Vector3 p = bike->position();
    if (useCarRotation) {
        // Offsets are read in the bike's own axes, x to its right, y up and z forward, so the
        // camera swings round with it. The other branch adds them in world axes, and the bike's
        // turning has no effect.
        goalPos = p + bike->forward() * followPosition.z + bike->up() * followPosition.y +
                  bike->right() * followPosition.x;
        finalLookPos = p + bike->forward() * lookAtOffset.z + bike->up() * lookAtOffset.y +
                       bike->right() * lookAtOffset.x;
    } else {
        goalPos = p + followPosition;
        finalLookPos = p + lookAtOffset;
        Log::Info() << "its here rotatin";
    }
    cam.SetPosition(Lerp(cam.position(), goalPos, Clamp01(followSpeed * Time::deltaTime)));
    if (tiltWithSlopes) {
        // Measured from the position just set, so the aim fits where the camera now is.
        Vector3 dir = finalLookPos - cam.position();
        // A direction of almost no length gives no usable rotation, so the old one is kept. The
        // limit is on the squared length and stands for a distance of 0.000001.
        if (dir.SqrLength() > 1e-12f) {
            // The bike's up vector is what makes the camera lean with the slope.
            goalRot = Quaternion::LookRotation(dir, bike->up());
            cam.SetRotation(Quaternion::Slerp(cam.rotation(), goalRot, followSpeed * 0.05f));
        }
    } else {
        cam.LookAt(finalLookPos);
    }
}

// The simplest follow: a world-axis offset and an eased position, with the rotation left
// untouched.
void CameraFollow::UpdateCameraPositions() {
    Transform* bike = Bike();
    if (!bike) return;
    targetPos = bike->position() + followPosition;
    transform().SetPosition(Lerp(transform().position(), targetPos, Clamp01(followSpeed * Time::deltaTime)));
}

void CameraFollow::Register(Registry& r) {
    // Registered as a static because the view number is shared by the class and not held per
    // camera.
    r.Static("CameraFollow.camviewvalue", &CameraFollow::camviewvalue);
    r.Class<CameraFollow>("CameraFollow")
        .Field("distance", &CameraFollow::distance)
        .Field("height", &CameraFollow::height)
        .Field("heightDamping", &CameraFollow::heightDamping)
        .Field("rotationDamping", &CameraFollow::rotationDamping)
        .Field("smooth1", &CameraFollow::smooth1)
        .Field("Player1", &CameraFollow::Player1)
        .Field("relCameraPos", &CameraFollow::relCameraPos)
        .Field("relCameraPosMag", &CameraFollow::relCameraPosMag)
        .Field("newPos", &CameraFollow::newPos)
        .Field("camview1", &CameraFollow::camview1)
        .Field("CubeCamara", &CameraFollow::CubeCamara)
        .Field("Back_Camara", &CameraFollow::Back_Camara)
        .Field("FrontCam", &CameraFollow::FrontCam)
        .Field("CamCentre", &CameraFollow::CamCentre)
        .Field("FollowCam", &CameraFollow::FollowCam)
        .Field("SlowRotationValue", &CameraFollow::SlowRotationValue)
        .Field("angle", &CameraFollow::angle)
        .Field("Campos", &CameraFollow::Campos)
        .Field("lookAtOffset", &CameraFollow::lookAtOffset)
        .Field("followPosition", &CameraFollow::followPosition)
        .Field("useCarRotation", &CameraFollow::useCarRotation)
        .Field("tiltWithSlopes", &CameraFollow::tiltWithSlopes)
        .Field("followSpeed", &CameraFollow::followSpeed)
        .Field("goalPos", &CameraFollow::goalPos)
        .Field("finalLookPos", &CameraFollow::finalLookPos)
        .Field("goalRot", &CameraFollow::goalRot)
        .Field("targetPos", &CameraFollow::targetPos)
        .Operation("CameraSwitch", &CameraFollow::CameraSwitch)
        .Operation("ChangeTheValue", &CameraFollow::ChangeTheValue)
        .Operation("RotCam", &CameraFollow::RotCam)
        .Operation("FirstLook", &CameraFollow::FirstLook)
        .Operation("Cam", &CameraFollow::Cam)
        .Operation("moveCamera", &CameraFollow::moveCamera)
        .Operation("UpdateCameraPositions", &CameraFollow::UpdateCameraPositions);
}
