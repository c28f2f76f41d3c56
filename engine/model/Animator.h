#pragma once
// Plays a hero's clips on its model: idle, walk, run, punch and ride, chosen from its parameters and
// its own speed, with a short cross-fade between them. The clips are the model file's own animations
// ("Idle", "Walk", "Run", "Punch", "Ride"), turning the rig's joints; the MeshRenderer with a model on
// this object or under it shows them. A model without a clip of that name stands at rest.
//
// Parameters, as the game sets them by name: "runtimeAnimatorController" (a controller whose name
// holds "Punch" punches), "Action" (2: the hero page's show-off, a punch combo), "Khaidi" (1: the
// freed prisoner walks), "speed" (m/s; measured from the object's own movement unless
// measureSpeed is off) and "riding" (seated on the bike).
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/model/Model.h"

namespace engine {

class Registry;
class MeshRenderer;

enum class AnimClip { Idle, Walk, Run, Punch, Ride };

class Animator : public Behaviour {
public:
    std::string runtimeAnimatorController;
    int Action = 0;
    int Khaidi = 0;
    float speed = 0;
    bool measureSpeed = true;
    bool riding = false;
    float crossFade = 0.25f;  // seconds

    AnimClip clip() const { return clip_; }
    // The clip its parameters ask for now.
    AnimClip Choose() const;
    // The name of a clip in the model files.
    static const char* ClipName(AnimClip clip);

    void Start() override;
    void Update() override;
    static void Register(Registry& r);

private:
    MeshRenderer* Renderer();
    AnimClip clip_ = AnimClip::Idle, previous_ = AnimClip::Idle;
    float time_ = 0, previousTime_ = 0, fade_ = 1;
    Vector3 lastPosition_;
    bool havePosition_ = false;
    std::vector<ModelPose> poses_, previousPoses_;
};

}  // namespace engine
