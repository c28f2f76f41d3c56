/*
 * Publishes the listener to the registry. The statics are bound directly, not through SetVolume,
 * so EffectiveVolume has to clamp when it reads.
 */
#include "engine/audio/AudioListener.h"

#include "engine/Registry.h"

namespace engine {

void AudioListener::Register(Registry& r) {
    r.Class<AudioListener>("AudioListener")
        .Property<bool>("enabled", &Behaviour::enabled, &Behaviour::SetEnabled);
    r.Static("AudioListener.volume", &AudioListener::volume);
    r.Static("AudioListener.pause", &AudioListener::pause);
    r.Static("AudioListener.muted", &AudioListener::muted);
}

}  // namespace engine
