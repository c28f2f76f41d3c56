/*
 * Turns the bike's speed and throttle into the pitch and volume of an AudioSource. Update asks
 * Target for the wanted note, moves current_ part of the way there and writes the result to the
 * source. Start must run first, as it finds both components and records the source's own volume.
 */
#include "engine/vehicles/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "engine/Math.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"
#include "engine/vehicles/Motorbike.h"

namespace engine {

EngineSound::Note EngineSound::Target(float speedShare, float throttle, bool crashed) const {
    // A NaN would pass through the clamps and stay in current_ for good, so it counts as idle.
    if (crashed || std::isnan(speedShare) || std::isnan(throttle)) return {idlePitch, idleVolume};
    const float s = Clamp01(std::abs(speedShare));
    const float t = Clamp01(throttle);
    // With the defaults, half speed at full throttle gives pitch 0.7 + 0.75 + 0.25 = 1.7 and
    // volume 0.45 + 0.55 * 0.8 = 0.89.
    return {idlePitch + (topPitch - idlePitch) * s + throttlePitch * t,
            std::min(1.0f, idleVolume + (1 - idleVolume) * (0.6f * t + 0.4f * s))};
}

void EngineSound::Start() {
    bike_ = GetComponent<Motorbike>();
    source_ = GetComponent<AudioSource>();
    // Read once, before Update overwrites it; reading it back later would multiply the share in
    // again and again.
    if (source_) baseVolume_ = source_->volume();
    current_ = {idlePitch, idleVolume};
}

void EngineSound::Update() {
    if (!bike_ || !source_) return;
    // The floor of 1 keeps the division below valid for a top speed of zero.
    const float top = std::max(1.0f, bike_->maxForwardSpeed());
    const Note want = Target(bike_->ForwardSpeed() / top, bike_->appliedInput().throttle, bike_->IsCrashed());
    // Real time: the pause page's time scale of 0 must not freeze the note mid-rev.
    const float k = 1 - std::exp(-response * std::max(0.0f, Time::unscaledDeltaTime));
    current_.pitch += (want.pitch - current_.pitch) * k;
    current_.volume += (want.volume - current_.volume) * k;
    source_->SetPitch(current_.pitch);
    source_->SetVolume(baseVolume_ * current_.volume);
}

void EngineSound::Register(Registry& r) {
    r.Class<EngineSound>("EngineSound")
        .Property<bool>("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
        .Field("idlePitch", &EngineSound::idlePitch)
        .Field("topPitch", &EngineSound::topPitch)
        .Field("throttlePitch", &EngineSound::throttlePitch)
        .Field("idleVolume", &EngineSound::idleVolume)
        .Field("response", &EngineSound::response);
}

}  // namespace engine
