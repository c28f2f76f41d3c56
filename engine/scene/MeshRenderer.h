#pragma once
// A built-in shape drawn at its object's transform: unit-sized (a 1 x 1 x 1 box, a sphere of
// diameter 1, a 10 x 10 plane), scaled by the transform. The material, when set, gives the colour and
// texture; otherwise color does. With a model ("model:Bike3", assets/models/Bike3.glb) the model is
// drawn instead, its own colours tinted by color (white leaves them as they are); a model that cannot
// be read falls back to the shape, with one error line.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Refs.h"

namespace engine {

class Registry;

// Values as scene documents write them.
enum class PrimitiveShape { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4, Torus = 5 };

class MeshRenderer : public Behaviour {
public:
    PrimitiveShape shape = PrimitiveShape::Box;
    Color color{1, 1, 1, 1};
    AssetRef material;  // "material:name"
    AssetRef model;     // "model:name", optional
    // Set while it plays (Animator, WheelSpin): a turn per model node, by node index, applied on top
    // of the node's own rotation. Empty: the model at rest.
    std::vector<Quaternion> nodeTurns;
    bool castShadows = true;
    // Drawn in its own colour, untouched by light or shadow: a light's glow on the ground, a beam.
    bool unlit = false;

    static void Register(Registry& r);
};

}  // namespace engine
