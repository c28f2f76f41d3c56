/*
 * Watches the bike and the hero separately on each physics step, each with its own Keep record. A
 * rider on the map has its place sampled; one that has dropped below fallY is moved back to the
 * last sample, provided there is one.
 */
#include "gameplay/FallRecovery.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {
constexpr float kTakeEvery = 0.5f;  // seconds between last-safe-place samples
}

void FallRecovery::FixedUpdate() {
    Watch("Vehicle", bike_);
    Watch("MyChar", hero_);
}

void FallRecovery::Watch(const char* tag, Keep& keep) {
    GameObject* rider = keep.rider.Get();
    keep.sinceLook += Time::fixedDeltaTime;
    // sinceLook starts huge, so the first step searches at once instead of waiting half a second.
    if ((!rider || !rider->activeInHierarchy()) && keep.sinceLook >= kTakeEvery) {
        keep.rider = rider = GameObject::FindWithTag(tag);
        keep.sinceLook = 0;
    }
    if (!rider || !rider->activeInHierarchy()) return;
    const Vector3 p = rider->transform().position();
    // The bounds are two-dimensional: their y is compared with the world's z.
    const bool inside = p.x >= boundsMin.x && p.x <= boundsMax.x && p.z >= boundsMin.y && p.z <= boundsMax.y;
    keep.sinceTaken += Time::fixedDeltaTime;
    if (p.y > -0.5f && inside) {
        if (keep.sinceTaken >= kTakeEvery || !keep.known) {
            keep.at = p;
            keep.yaw = rider->transform().eulerAngles().y;
            keep.known = true;
            keep.sinceTaken = 0;
        }
        return;
    }
    // Between -0.5 and fallY, or outside the bounds but not yet that low, the rider is neither
    // sampled nor moved.
    if (p.y >= fallY || !keep.known) return;
    Log::Info("FallRecovery") << rider->Path() << " fell to y " << p.y << "; back at (" << keep.at.x << ", "
                              << keep.at.z << ")";
    // Only the yaw was kept, so pitch and roll are dropped; the extra unit of height lets the
    // rider settle from above.
    Teleport(*rider, keep.at + Vector3{0, 1, 0}, Quaternion::Euler(0, keep.yaw, 0));
    if (auto* body = rider->GetComponent<Rigidbody>()) {
        // Without this the body would keep its falling speed after the move.
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
    }
    ++recoveries;
}

void FallRecovery::Register(Registry& r) {
    r.Class<FallRecovery>("FallRecovery")
        .Field("fallY", &FallRecovery::fallY)
        .Field("boundsMin", &FallRecovery::boundsMin)
        .Field("boundsMax", &FallRecovery::boundsMax)
        .Field("recoveries", &FallRecovery::recoveries);
}
