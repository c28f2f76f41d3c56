#pragma once
// The bike's engine note: drives the AudioSource on the same object (a looping engine clip) from the
// Motorbike's speed and throttle. Idle is a low, quiet beat; the pitch climbs with road speed, opening
// the throttle adds a little pitch and most of the loudness, and a crashed bike falls back to idle.
// Changes are smoothed so gear-less revving does not jump.
#include "engine/Component.h"

namespace engine {

class Registry;
class Motorbike;
class AudioSource;

class EngineSound : public Behaviour {
public:
    float idlePitch = 0.7f;  // at standstill
    float topPitch = 2.2f;   // at the bike's top speed, throttle closed
    float throttlePitch = 0.25f;
    float idleVolume = 0.45f;  // share of the source's set volume when idling
    float response = 6.0f;     // 1/s, how fast pitch and volume follow

    struct Note {
        float pitch;
        float volume;  // 0..1, share of the source's set volume
    };
    // The target note for a speed as a share of top speed (any sign; reversing revs too) and a throttle.
    Note Target(float speedShare, float throttle, bool crashed) const;
    Note current() const { return current_; }

    void Start() override;
    void Update() override;
    static void Register(Registry& r);

private:
    Motorbike* bike_ = nullptr;
    AudioSource* source_ = nullptr;
    float baseVolume_ = 1;  // the source's volume as the document set it
    Note current_{0.7f, 0.45f};
};

}  // namespace engine
