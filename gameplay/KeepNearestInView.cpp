/*
 * Each frame measures the listed objects against the camera's follow target and hands the winner,
 * or null, to the SmoothFollow on the same object.
 */
#include "gameplay/KeepNearestInView.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/camera/SmoothFollow.h"

void KeepNearestInView::Update() {
    auto* follow = GetComponent<engine::SmoothFollow>();
    if (!follow) return;
    engine::GameObject* hero = follow->target.Get();
    engine::GameObject* nearest = nullptr;
    if (hero && hero->activeInHierarchy()) {
        const engine::Vector3 at = hero->transform().position();
        // Squared distances are compared, so no root is needed: a reach of 14 gives a limit of
        // 196.
        float best = reach * reach;
        for (const engine::ObjectRef& ref : candidates) {
            engine::GameObject* c = ref.Get();
            if (!c || !c->activeInHierarchy()) continue;
            const float d = (c->transform().position() - at).SqrLength();
            // `best` starts at the limit, so one test covers both reach and nearness; on equal
            // distances the later entry wins.
            if (d <= best) best = d, nearest = c;
        }
    }
    // Also runs with null, which drops the object chosen in an earlier frame.
    follow->alsoInView = nearest;
}

void KeepNearestInView::Register(engine::Registry& r) {
    r.Class<KeepNearestInView>("KeepNearestInView")
        .Field("candidates", &KeepNearestInView::candidates)
        .Field("reach", &KeepNearestInView::reach);
}
