/*
 * Collects the rigid bodies among MyAirplane's direct children at start, holds them, and releases
 * them with a push when something tagged Vehicle enters the trigger. PlaneObjects carries the
 * parts from the first step to the second, so a contact can only throw what Start found.
 */
#include "gameplay/AiroplaneMove.h"

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/GameManager.h"
#include "gameplay/Objectives.h"

void AiroplaneMove::Start() {
    // The list is also a registered field, so it is emptied first to keep entries set elsewhere
    // out of it.
    PlaneObjects.clear();
    if (engine::GameObject* plane = MyAirplane.Get())
        for (engine::Transform* part : plane->transform().children())
            if (auto* rb = part->gameObject().GetComponent<engine::Rigidbody>())
                PlaneObjects.emplace_back(rb);
    objectives::Hold(PlaneObjects);
}

void AiroplaneMove::OnTriggerEnter(engine::Collider& other) {
    engine::Log::Info() << "cold enter";
    if (!objectives::Tagged(other, "Vehicle")) return;
    engine::Log::Info() << "cold enter";
    objectives::Release(PlaneObjects, {-2000, 0, 0});
    objectives::Play(&GameManager::Crash_BGS);
    if (GameManager* gm = objectives::Controller()) gm->ChangeCamAtCarsCold();
}

void AiroplaneMove::Register(engine::Registry& r) {
    r.Class<AiroplaneMove>("AiroplaneMove")
        .Field("MyAirplane", &AiroplaneMove::MyAirplane)
        .Field("PlaneObjects", &AiroplaneMove::PlaneObjects);
}
