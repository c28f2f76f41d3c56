/*
 * Checks the camera's target on every LateUpdate and searches by tag only while it is missing or
 * inactive; a failed search keeps the old reference and tries again next time.
 */
#include "gameplay/FollowTagged.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/camera/SmoothFollow.h"

void FollowTagged::LateUpdate() {
    auto* follow = GetComponent<engine::SmoothFollow>();
    if (!follow) return;
    engine::GameObject* t = follow->target.Get();
    if (t && t->activeInHierarchy()) return;
    if (engine::GameObject* found = engine::GameObject::FindWithTag(targetTag)) follow->target = found;
}

void FollowTagged::Register(engine::Registry& r) {
    r.Class<FollowTagged>("FollowTagged").Field("targetTag", &FollowTagged::targetTag);
}
