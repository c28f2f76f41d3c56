/*
 * On waking, hands its points to the world's tween system, under the object's name when pathName
 * is empty.
 */
#include "engine/TweenPath.h"

#include "engine/Registry.h"
#include "engine/World.h"

namespace engine {

void TweenPath::Awake() {
    // Works on a copy, so the children's positions never end up in the points field.
    std::vector<Vector3> pts = points;
    if (pts.empty())
        for (Transform* c : transform().children()) pts.push_back(c->position());
    gameObject().world().tweens().DefinePath(pathName.empty() ? gameObject().name() : pathName, std::move(pts));
}

void TweenPath::Register(Registry& r) {
    r.Class<TweenPath>("TweenPath").Field("pathName", &TweenPath::pathName).Field("points", &TweenPath::points);
}

}  // namespace engine
