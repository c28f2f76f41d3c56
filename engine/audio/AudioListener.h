#pragma once
// The ears of the scene, and the master controls: volume (0..1) scales every sound; pause holds every
// voice where it is. Statics, as the game sets them ("AudioListener.volume", "AudioListener.pause").
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Registry;

class AudioListener : public Behaviour {
public:
    static inline float volume = 1;
    static inline bool pause = false;

    static float EffectiveVolume() { return Clamp01(volume); }  // a document may write 3 or -1
    static void SetVolume(float v) { volume = Clamp01(v); }
    static void Reset() {
        volume = 1;
        pause = false;
    }
    static void Register(Registry& r);
};

}  // namespace engine
