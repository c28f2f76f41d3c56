#pragma once
// The sounds playing now. Sources and one-shots start voices here; the frame advances them in real
// (unscaled) time, so the pause page's time scale of 0 does not stop the music; AudioListener::pause
// and a source's own Pause are the explicit ways to hold sound. A voice that is not looping ends when
// its clip has played through (pitch speeds it up).
//
// The windowed output pulls samples with Mix() from its device thread and then owns the clock: after
// SetDeviceClock(true), Advance() does nothing and Mix() moves the voices. Headless runs keep state only.
// Every call locks, so the device thread and the game thread can both use it.
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/Ids.h"
#include "engine/Math.h"
#include "engine/audio/AudioClipLibrary.h"

namespace engine {

using VoiceId = std::uint64_t;  // 0 is no voice

struct VoiceInfo {
    VoiceId id = 0;
    ClipPtr clip;
    double position = 0;  // seconds into the clip
    float volume = 1;     // the voice's own volume (source volume × one-shot scale), before the listener's
    float pitch = 1;
    bool loop = false;
    bool paused = false;
    Handle source;         // the AudioSource that started it; none for play-at-point voices
    bool spatial = false;  // played at a point: position below
    Vector3 point;
};

class AudioMixer {
public:
    static AudioMixer& Instance();

    VoiceId Start(VoiceInfo voice);  // the id field is assigned
    void Stop(VoiceId id);
    void StopSource(Handle source);  // every voice of that source
    void SetPaused(VoiceId id, bool paused);
    void SetVolume(VoiceId id, float volume);
    void SetPitch(VoiceId id, float pitch);
    void SetLoop(VoiceId id, bool loop);
    bool IsPlaying(VoiceId id) const;  // exists and is not paused
    bool Exists(VoiceId id) const;
    double Position(VoiceId id) const;
    std::vector<VoiceInfo> Voices() const;  // a copy, in start order

    // Moves every unpaused voice on by `seconds` (scaled by its pitch) and drops finished ones.
    void Advance(double seconds);  // also takes the listener's volume and pause for Mix
    void SyncListener();
    // Renders `frames` mono samples at `sampleRate` into out (replacing it), advancing the voices by
    // the same time: voice volume × AudioListener volume, nothing while the listener is paused.
    void Mix(float* out, int frames, int sampleRate);
    void SetDeviceClock(bool deviceOwnsClock);
    void Clear();

private:
    VoiceInfo* FindLocked(VoiceId id);
    const VoiceInfo* FindLocked(VoiceId id) const;
    void AdvanceLocked(double seconds);
    void SyncListenerLocked();
    bool listenerPause_ = false;
    float listenerVolume_ = 1.0f;
    mutable std::mutex mutex_;
    std::vector<VoiceInfo> voices_;
    VoiceId next_ = 1;
    bool deviceClock_ = false;
};

}  // namespace engine
