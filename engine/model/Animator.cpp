#include "engine/model/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/model/ModelLibrary.h"
#include "engine/scene/MeshRenderer.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.2831853f;

Quaternion X(float deg) {
    return Quaternion::AngleAxis(deg, Vector3::Right());
}
Quaternion Z(float deg) {
    return Quaternion::AngleAxis(deg, Vector3::Forward());
}

}  // namespace

AnimClip Animator::Choose() const {
    if (riding) return AnimClip::Ride;
    std::string c = runtimeAnimatorController;
    std::transform(c.begin(), c.end(), c.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    if (c.find("punch") != std::string::npos || Action == 2) return AnimClip::Punch;
    if (Khaidi == 1) return AnimClip::Walk;
    const float s = std::isfinite(speed) ? std::abs(speed) : 0.0f;
    if (s < 0.3f) return AnimClip::Idle;
    return s < 3.5f ? AnimClip::Walk : AnimClip::Run;
}

// Positive turns about X swing a limb's far end backwards (the limbs hang along their node's -Y).
Quaternion Animator::Pose(AnimClip clip, std::string_view node, float t) {
    switch (clip) {
        case AnimClip::Idle: {
            const float breathe = std::sin(t * kTwoPi * 0.4f);
            if (node == "Torso") return X(1.5f * breathe);
            if (node == "Head") return X(-1.0f * breathe);
            if (node == "ArmL") return Z(-2 - 1.5f * breathe);
            if (node == "ArmR") return Z(2 + 1.5f * breathe);
            return {};
        }
        case AnimClip::Walk:
        case AnimClip::Run: {
            const bool run = clip == AnimClip::Run;
            const float phase = std::sin(t * kTwoPi * (run ? 1.6f : 1.0f));
            const float legs = run ? 45.0f : 25.0f, arms = run ? 40.0f : 20.0f;
            if (node == "LegL") return X(-legs * phase);
            if (node == "LegR") return X(legs * phase);
            if (node == "ShinL") return X(run ? 20 + 25 * std::max(0.0f, phase) : 10 * std::max(0.0f, phase));
            if (node == "ShinR")
                return X(run ? 20 + 25 * std::max(0.0f, -phase) : 10 * std::max(0.0f, -phase));
            if (node == "ArmL") return X(arms * phase);
            if (node == "ArmR") return X(-arms * phase);
            if (node == "Torso") return X(run ? -12.0f : -3.0f);
            return {};
        }
        case AnimClip::Punch: {
            // A jab with each fist in turn, 0.5 s a punch.
            const float cycle = std::fmod(t, 1.0f);
            const bool right = cycle < 0.5f;
            const float u = std::fmod(cycle, 0.5f) / 0.5f;
            const float thrust = u < 0.3f ? u / 0.3f : std::max(0.0f, 1 - (u - 0.3f) / 0.7f);
            if (node == (right ? "ArmR" : "ArmL")) return X(-90 * thrust - 10);
            if (node == (right ? "ArmL" : "ArmR")) return X(-40);
            if (node == "Torso")
                return Quaternion::AngleAxis((right ? -12.0f : 12.0f) * thrust, Vector3::Up());
            if (node == "LegL") return X(-15);
            if (node == "LegR") return X(10);
            return {};
        }
        case AnimClip::Ride: {
            // The seated pose is the model's own; the rider sways a little with the road.
            const float sway = std::sin(t * kTwoPi * 0.7f);
            if (node == "Torso") return X(2 * sway);
            if (node == "Head") return Quaternion::AngleAxis(4 * sway, Vector3::Up());
            return {};
        }
    }
    return {};
}

MeshRenderer* Animator::Renderer() {
    for (MeshRenderer* mr : gameObject().GetComponentsInChildren<MeshRenderer>())
        if (!mr->model.empty()) return mr;
    return nullptr;
}

void Animator::Start() {
    lastPosition_ = transform().position();
    havePosition_ = true;
}

void Animator::Update() {
    const float dt = std::max(0.0f, Time::deltaTime);
    if (measureSpeed && dt > 0) {
        const Vector3 p = transform().position();
        if (havePosition_) {
            const Vector3 d = p - lastPosition_;
            const float measured = Vector3{d.x, 0, d.z}.Length() / dt;
            speed += (measured - speed) * std::min(1.0f, dt * 8);  // steady against uneven frames
        }
        lastPosition_ = p;
        havePosition_ = true;
    }
    const AnimClip want = Choose();
    if (want != clip_) {
        previous_ = clip_, previousTime_ = time_;
        clip_ = want, time_ = 0, fade_ = 0;
    }
    time_ += dt;
    previousTime_ += dt;
    fade_ = crossFade > 0 ? std::min(1.0f, fade_ + dt / crossFade) : 1.0f;

    MeshRenderer* mr = Renderer();
    if (!mr) return;
    ModelPtr model = ModelLibrary::Find(mr->model);
    if (!model) return;
    if (boundModel_ != model.get()) {
        boundModel_ = model.get();
        nodeNames_.clear();
        for (const ModelNode& n : model->nodes) nodeNames_.push_back(n.name);
    }
    mr->nodeTurns.resize(nodeNames_.size());
    for (std::size_t i = 0; i < nodeNames_.size(); ++i) {
        const Quaternion now = Pose(clip_, nodeNames_[i], time_);
        mr->nodeTurns[i] =
            fade_ < 1 ? Quaternion::Slerp(Pose(previous_, nodeNames_[i], previousTime_), now, fade_) : now;
    }
}

void Animator::Register(Registry& r) {
    r.Class<Animator>("Animator")
        .Property<bool>("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
        .Field("runtimeAnimatorController", &Animator::runtimeAnimatorController)
        .Field("Action", &Animator::Action)
        .Field("Khaidi", &Animator::Khaidi)
        .Field("speed", &Animator::speed)
        .Field("measureSpeed", &Animator::measureSpeed)
        .Field("riding", &Animator::riding)
        .Field("crossFade", &Animator::crossFade);
}

}  // namespace engine
