/*
 * Picks a clip from the hero's parameters and smoothed ground speed, and turns it into one
 * rotation per model node for the MeshRenderer. Update runs the whole path: it measures the speed,
 * lets Choose name the clip, restarts the fade on a change, samples the poses and writes
 * nodeTurns. Clip, clocks and fade live in the component, so they go on even while no model is
 * found.
 */
#include "engine/model/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/model/ModelLibrary.h"
#include "engine/scene/MeshRenderer.h"

namespace engine {

AnimClip Animator::Choose() const {
    if (riding) return AnimClip::Ride;
    std::string c = runtimeAnimatorController;
    std::transform(c.begin(), c.end(), c.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    // The tests stand in order of priority: riding beats a punch, a punch beats Khaidi, and speed
    // decides last.
    if (c.find("punch") != std::string::npos || Action == 2) return AnimClip::Punch;
    if (Khaidi == 1) return AnimClip::Walk;
    // A speed of -4 runs just as 4 does, and one that is not finite stands idle.
    const float s = std::isfinite(speed) ? std::abs(speed) : 0.0f;
    if (s < 0.3f) return AnimClip::Idle;
    return s < 3.5f ? AnimClip::Walk : AnimClip::Run;
}

const char* Animator::ClipName(AnimClip clip) {
    switch (clip) {
        case AnimClip::Idle:
            return "Idle";
        case AnimClip::Walk:
            return "Walk";
        case AnimClip::Run:
            return "Run";
        case AnimClip::Punch:
            return "Punch";
        case AnimClip::Ride:
            return "Ride";
    }
    return "Idle";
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
            // With dt 0.05 the step is 0.4, so a jump from 0 to 3 m/s first reads 1.2; from dt
            // 0.125 on the measured value is taken whole.
            speed += (measured - speed) * std::min(1.0f, dt * 8);  // steady against uneven frames
        }
        lastPosition_ = p;
        havePosition_ = true;
    }
    const AnimClip want = Choose();
    if (want != clip_) {
        // The outgoing clip keeps its own clock, so it goes on moving while it fades out.
        previous_ = clip_, previousTime_ = time_;
        clip_ = want, time_ = 0, fade_ = 0;
    }
    time_ += dt;
    previousTime_ += dt;
    // At 0.25 s and dt 0.05 the fade gains 0.2 an update and is complete after five.
    fade_ = crossFade > 0 ? std::min(1.0f, fade_ + dt / crossFade) : 1.0f;

    MeshRenderer* mr = Renderer();
    if (!mr) return;
    ModelPtr model = ModelLibrary::Find(mr->model);
    if (!model) return;
    // The clips' poses as turns on top of each node's rest rotation, which is what the renderer takes.
    auto sample = [&](AnimClip c, float t, std::vector<ModelPose>& poses) {
        if (const ModelClip* clip = model->FindClip(ClipName(c))) {
            model->SampleClip(*clip, t, poses);
        } else {
            poses.resize(model->nodes.size());
            for (std::size_t i = 0; i < poses.size(); ++i) poses[i] = model->nodes[i].local;
        }
    };
    sample(clip_, time_, poses_);
    const bool blending = fade_ < 1;
    if (blending) sample(previous_, previousTime_, previousPoses_);
    mr->nodeTurns.resize(model->nodes.size());
    for (std::size_t i = 0; i < model->nodes.size(); ++i) {
        // Taking the rest rotation out leaves the turn alone: a node sampled at rest gets no turn,
        // and sampled positions and scales are not passed on.
        const Quaternion rest = model->nodes[i].local.rotation.Inverse();
        const Quaternion now = (rest * poses_[i].rotation).Normalized();
        mr->nodeTurns[i] =
            blending ? Quaternion::Slerp((rest * previousPoses_[i].rotation).Normalized(), now, fade_) : now;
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
