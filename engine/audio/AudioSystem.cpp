/*
 * Clears the one shared mixer before hooking it to the new world, so no voice from an earlier
 * world plays on.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

void InstallAudio(World& world) {
    AudioMixer::Instance().Clear();
    world.AddFrameHook(FramePhase::EndOfFrame,
                       [] { AudioMixer::Instance().Advance(Time::unscaledDeltaTime); });
}

}  // namespace engine
