/*
 * Adds up the angle rolled at the bike's forward speed and each frame writes it as one turn into
 * the MeshRenderer's nodeTurns for both wheel nodes.
 */
#include "engine/vehicles/WheelSpin.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/model/ModelLibrary.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/vehicles/Motorbike.h"

namespace engine {

Motorbike* WheelSpin::Bike() {
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* bike = t->gameObject().GetComponent<Motorbike>()) return bike;
    return nullptr;
}

void WheelSpin::Update() {
    Motorbike* bike = Bike();
    auto* mr = GetComponent<MeshRenderer>();
    if (!bike || !mr || wheelRadius <= 0) return;
    const float speed = bike->ForwardSpeed();
    // A NaN or infinite speed is skipped, since the sum carries over from frame to frame and would
    // stay broken. At speed 10 over 0.02 s with radius 0.33 the step is 0.2 / 0.33 = 0.606
    // radians, about 34.7 degrees.
    if (std::isfinite(speed))
        angle_ = std::fmod(angle_ + speed * std::max(0.0f, Time::deltaTime) / wheelRadius * kRad2Deg + 360.0f,
                           360.0f);
    ModelPtr model = ModelLibrary::Find(mr->model);
    if (!model) return;
    // Searched on the first frame the model is found; the loop below skips a negative index.
    if (front_ == -2) front_ = model->FindNode("FrontWheel"), back_ = model->FindNode("BackWheel");
    mr->nodeTurns.resize(model->nodes.size());
    // Rolling forward turns the top of the wheel forward: a positive turn about the axle (+X).
    const Quaternion turn = Quaternion::AngleAxis(angle_, Vector3::Right());
    for (int node : {front_, back_})
        if (node >= 0) mr->nodeTurns[static_cast<std::size_t>(node)] = turn;
}

void WheelSpin::Register(Registry& r) {
    r.Class<WheelSpin>("WheelSpin")
        .Property<bool>("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
        .Field("wheelRadius", &WheelSpin::wheelRadius);
}

}  // namespace engine
