/*
 * Orbits the camera around a vehicle, easing both the turn per frame and the field of view toward
 * targets chosen by the pointer button.
 */
#include "gameplay/RotCam.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Input.h"

using namespace engine;

void RotCam::Update() {
    const float dt = Time::deltaTime;
    Camera* main = Camera::main();
    float targetFov;
    if (Input::GetMouseButton(0)) {
        // With the default speed of 5, a full drag of 2 aims for 10 degrees per frame; the idle
        // target below is 0.1.
        float target = cameraRotateSpeed * std::clamp(Input::GetAxis("Mouse X"), -2.0f, 2.0f);
        // Clamp01 keeps a long frame from overshooting: from 0.2 s on, x lands exactly on the
        // target.
        x = Lerp(x, target, Clamp01(dt * 5));
        if (main) main->fieldOfView = std::clamp(main->fieldOfView, 50.0f, 60.0f);
        targetFov = 50;
    } else {
        x = Lerp(x, cameraRotateSpeed * 0.02f, Clamp01(dt * 10));
        targetFov = 60;
    }
    if (main) main->fieldOfView = Lerp(main->fieldOfView, targetFov, Clamp01(dt));
    if (GameObject* root = vehicleRoot.Get())
        transform().RotateAround(root->transform().position(), Vector3::Up(), x);
}

void RotCam::Register(Registry& r) {
    r.Class<RotCam>("RotCam")
        .Field("vehicleRoot", &RotCam::vehicleRoot)
        .Field("cameraRotateSpeed", &RotCam::cameraRotateSpeed)
        .Field("x", &RotCam::x)
        .Field("y", &RotCam::y);
}
