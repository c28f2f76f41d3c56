/*
 * Removes its own object when a collider whose object has one of two wheel names enters; the two
 * branches differ only in the line they log.
 */
#include "gameplay/HighJumpCollider.h"

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "gameplay/GameManager.h"
#include "gameplay/Objectives.h"

void HighJumpCollider::OnTriggerEnter(engine::Collider& other) {
    // The match is on the exact object name, not on a tag, so renaming a wheel object stops it
    // from opening the gate.
    const std::string& name = other.gameObject().name();
    if (name == "BackWheel")
        engine::Log::Info() << "-------------collidedIN-----------";
    else if (name == "FrontWheel")
        engine::Log::Info() << "---------------collidedIN-----------";
    else
        return;
    gameObject().world().Destroy(&gameObject());
}

void HighJumpCollider::Register(engine::Registry& r) {
    r.Class<HighJumpCollider>("HighJumpCollider");
}
