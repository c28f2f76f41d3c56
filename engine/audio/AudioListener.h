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
    // The player's sound switch. The game also sets volume itself (the pause page takes it to 0 and
    // back to 1, the end pages' buttons to 1); those must not undo a player who switched sound off.
    static inline bool muted = false;

    static float EffectiveVolume() { return muted ? 0.0f : Clamp01(volume); }  // a document may write 3 or -1
    static void SetVolume(float v) { volume = Clamp01(v); }
    static void Reset() {
        volume = 1;
        pause = false;
        muted = false;
    }
    static void Register(Registry& r);
};

}  // namespace engine
