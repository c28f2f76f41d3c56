#pragma once
// Keeps the followed object in sight: each frame it points its Camera's fade target at the object
// tagged targetTag (plus targetOffset, about the rider's chest), so that scenery between the camera
// and the bike (a pass arch across the screen, a building corner behind the camera) is drawn
// see-through instead of hiding it. Only drawing changes: the rig's camera pose is left alone.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Refs.h"

namespace engine {

class Registry;

class OccluderFade : public Behaviour {
public:
    std::string targetTag = "Vehicle";
    Vector3 targetOffset{0, 1, 0};
    float opacity = 0.3f;

    void LateUpdate() override;
    void OnDisable() override;
    static void Register(Registry& r);

private:
    ObjectRef target_;
};

}  // namespace engine
