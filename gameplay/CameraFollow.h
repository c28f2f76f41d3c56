#pragma once
// The riding camera's own rig: a mode machine that puts the camera at fixed points of the bike on every
// physics step. 1 follow (under FOLLOWCAM), 2 orbit (under BACKCAM, turning round the bike), 3 stunt
// look (at the parent's origin, looking at the bike; ChangeTheValue is scheduled again on every step,
// so mode 1 and time scale 1 are forced on every step for about a second after the first one fires).
// The mode is static: it outlives scenes and is 1 again whenever a CameraFollow is created.
#include "engine/Component.h"
#include "engine/Coroutine.h"
#include "engine/Math.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
}

class CameraFollow : public engine::Behaviour {
public:
    float distance = 21;
    float height = 16;
    float heightDamping = 0;
    float rotationDamping = 0;
    float smooth1 = 6;
    engine::ObjectRef Player1;
    engine::Vector3 relCameraPos;
    float relCameraPosMag = 0;
    engine::Vector3 newPos;
    static inline int camviewvalue = 1;
    engine::Vector3 camview1;
    engine::ObjectRef CubeCamara;
    engine::ObjectRef Back_Camara;
    engine::ObjectRef FrontCam;
    engine::ObjectRef CamCentre;
    engine::ObjectRef FollowCam;
    float SlowRotationValue = 0.1f;
    float angle = 0;
    engine::ObjectRef Campos;
    engine::Vector3 lookAtOffset{0, 0, 0};
    engine::Vector3 followPosition{0, 2, -5};
    bool useCarRotation = false;
    bool tiltWithSlopes = false;
    float followSpeed = 5;
    engine::Vector3 goalPos;
    engine::Vector3 finalLookPos;
    engine::Quaternion goalRot;
    engine::Vector3 targetPos;

    CameraFollow() { camviewvalue = 1; }

    void Start() override { OnnEnable(); }
    void FixedUpdate() override;

    void OnnEnable();
    void CameraSwitch();
    void ChangeTheValue();
    engine::Coroutine RotCam(float delay);
    engine::Coroutine FirstLook(float delay);
    void Cam();
    void moveCamera();
    void UpdateCameraPositions();

    static void Register(engine::Registry& r);

private:
    engine::Transform* Bike() const;
};
