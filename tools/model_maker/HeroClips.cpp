#include "tools/model_maker/HeroClips.h"

#include <algorithm>
#include <cmath>

namespace model_maker {

using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kTwoPi = 6.2831853f;

Quaternion X(float deg) {
    return Quaternion::AngleAxis(deg, Vector3::Right());
}
Quaternion Z(float deg) {
    return Quaternion::AngleAxis(deg, Vector3::Forward());
}

}  // namespace

// Each loop is a whole number of its motion's cycles, so it repeats without a jump.
const std::vector<HeroClip>& HeroClips() {
    static const std::vector<HeroClip> clips = {
        {"Idle", 2.5f}, {"Walk", 1.0f}, {"Run", 0.625f}, {"Punch", 1.0f}, {"Ride", 1.0f / 0.7f}};
    return clips;
}

// Positive turns about X swing a limb's far end backwards (the limbs hang along their joint's -Y).
Quaternion HeroTurn(std::string_view clip, std::string_view node, float t) {
    if (clip == "Idle") {
        const float breathe = std::sin(t * kTwoPi * 0.4f);
        if (node == "Torso") return X(1.5f * breathe);
        if (node == "Head") return X(-1.0f * breathe);
        if (node == "ArmL") return Z(-2 - 1.5f * breathe);
        if (node == "ArmR") return Z(2 + 1.5f * breathe);
        return {};
    }
    if (clip == "Walk" || clip == "Run") {
        const bool run = clip == "Run";
        const float phase = std::sin(t * kTwoPi * (run ? 1.6f : 1.0f));
        const float legs = run ? 45.0f : 25.0f, arms = run ? 40.0f : 20.0f;
        if (node == "LegL") return X(-legs * phase);
        if (node == "LegR") return X(legs * phase);
        if (node == "ShinL") return X(run ? 20 + 25 * std::max(0.0f, phase) : 10 * std::max(0.0f, phase));
        if (node == "ShinR") return X(run ? 20 + 25 * std::max(0.0f, -phase) : 10 * std::max(0.0f, -phase));
        if (node == "ArmL") return X(arms * phase);
        if (node == "ArmR") return X(-arms * phase);
        if (node == "Torso") return X(run ? -12.0f : -3.0f);
        return {};
    }
    if (clip == "Punch") {
        // A jab with each fist in turn, 0.5 s a punch.
        const float cycle = std::fmod(t, 1.0f);
        const bool right = cycle < 0.5f;
        const float u = std::fmod(cycle, 0.5f) / 0.5f;
        const float thrust = u < 0.3f ? u / 0.3f : std::max(0.0f, 1 - (u - 0.3f) / 0.7f);
        if (node == (right ? "ArmR" : "ArmL")) return X(-90 * thrust - 10);
        if (node == (right ? "ArmL" : "ArmR")) return X(-40);
        if (node == "Torso") return Quaternion::AngleAxis((right ? -12.0f : 12.0f) * thrust, Vector3::Up());
        if (node == "LegL") return X(-15);
        if (node == "LegR") return X(10);
        return {};
    }
    if (clip == "Ride") {
        // The seated pose is the model's own; the rider sways a little with the road.
        const float sway = std::sin(t * kTwoPi * 0.7f);
        if (node == "Torso") return X(2 * sway);
        if (node == "Head") return Quaternion::AngleAxis(4 * sway, Vector3::Up());
        return {};
    }
    return {};
}

}  // namespace model_maker
