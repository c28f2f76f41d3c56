/*
 * Keeps the list of sounding voices, moves them through their clips and sums them into output
 * samples. Start appends a voice and hands out the id by which setters and queries find it later.
 * A finished or stopped voice is erased, so setters then skip its id and queries give false or 0.
 * With deviceClock_ set, Advance leaves the movement to Mix. Methods ending in Locked expect
 * mutex_ to be held already, as it is not recursive.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"

namespace engine {

AudioMixer& AudioMixer::Instance() {
    static AudioMixer m;
    return m;
}

// The pointer holds only until the lock is released or voices_ changes, since the vector moves its
// elements.
VoiceInfo* AudioMixer::FindLocked(VoiceId id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}
const VoiceInfo* AudioMixer::FindLocked(VoiceId id) const {
    for (const auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

VoiceId AudioMixer::Start(VoiceInfo voice) {
    std::lock_guard lock(mutex_);
    // Mix relies on this: it computes frames() - 1, which would wrap round for an empty clip.
    if (!voice.clip || voice.clip->frames() == 0) return 0;
    voice.id = next_++;
    voices_.push_back(std::move(voice));
    return voices_.back().id;
}

void AudioMixer::Stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [id](const VoiceInfo& v) { return v.id == id; });
}

void AudioMixer::StopSource(Handle source) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [source](const VoiceInfo& v) { return v.source == source && !v.spatial; });
}

void AudioMixer::SetPaused(VoiceId id, bool paused) {
    std::lock_guard lock(mutex_);
    if (VoiceInfo* v = FindLocked(id)) v->paused = paused;
}
void AudioMixer::SetVolume(VoiceId id, float volume) {
    std::lock_guard lock(mutex_);
    if (VoiceInfo* v = FindLocked(id)) v->volume = volume;
}
void AudioMixer::SetPitch(VoiceId id, float pitch) {
    std::lock_guard lock(mutex_);
    if (VoiceInfo* v = FindLocked(id)) v->pitch = pitch;
}
void AudioMixer::SetLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (VoiceInfo* v = FindLocked(id)) v->loop = loop;
}

bool AudioMixer::IsPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const VoiceInfo* v = FindLocked(id);
    return v && !v->paused;
}
bool AudioMixer::Exists(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return FindLocked(id) != nullptr;
}
double AudioMixer::Position(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const VoiceInfo* v = FindLocked(id);
    return v ? v->position : 0.0;
}

std::vector<VoiceInfo> AudioMixer::Voices() const {
    std::lock_guard lock(mutex_);
    return voices_;
}

void AudioMixer::AdvanceLocked(double seconds) {
    if (listenerPause_ || seconds <= 0) return;
    for (auto& v : voices_) {
        if (v.paused) continue;
        double length = v.clip->length();
        // At pitch 2, half a second takes a voice from 1.5 s to 2.5 s; in a 2 s clip a looping
        // voice wraps to 0.5 and one that does not loop is dropped below.
        v.position += seconds * std::max(0.0f, v.pitch);
        if (v.loop && length > 0) v.position = std::fmod(v.position, length);
    }
    std::erase_if(voices_, [](const VoiceInfo& v) { return !v.loop && v.position >= v.clip->length(); });
}

void AudioMixer::Advance(double seconds) {
    std::lock_guard lock(mutex_);
    // Runs even when the device owns the clock, so that Mix still gets changes of volume and
    // pause.
    SyncListenerLocked();
    if (!deviceClock_) AdvanceLocked(seconds);
}

void AudioMixer::SyncListener() {
    std::lock_guard lock(mutex_);
    SyncListenerLocked();
}

// The listener's statics belong to the game thread; the device thread mixes with this frame's copy.
void AudioMixer::SyncListenerLocked() {
    listenerPause_ = AudioListener::pause;
    listenerVolume_ = AudioListener::EffectiveVolume();
}

void AudioMixer::Mix(float* out, int frames, int sampleRate) {
    std::lock_guard lock(mutex_);
    std::fill(out, out + std::max(0, frames), 0.0f);
    if (frames <= 0 || sampleRate <= 0 || listenerPause_) return;
    const float master = listenerVolume_;
    const double dt = 1.0 / sampleRate;
    for (const auto& v : voices_) {
        if (v.paused) continue;
        const AudioClip& c = *v.clip;
        const double length = c.length();
        // A working copy: AdvanceLocked moves the stored position once, after the whole buffer.
        double pos = v.position;
        for (int i = 0; i < frames; ++i) {
            if (pos >= length) {
                if (!v.loop) break;
                pos = std::fmod(pos, length);
            }
            // Takes the sample at or before pos, without interpolation; min keeps rounding near
            // the clip's end inside the array.
            std::size_t idx = std::min(c.frames() - 1, static_cast<std::size_t>(pos * c.sampleRate));
            out[i] += c.samples[idx] * v.volume * master;
            pos += dt * std::max(0.0f, v.pitch);
        }
    }
    // Voices are summed first, so two at 0.8 make 1.6 and are cut to 1 here.
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    AdvanceLocked(frames * dt);
}

void AudioMixer::SetDeviceClock(bool on) {
    std::lock_guard lock(mutex_);
    deviceClock_ = on;
}

void AudioMixer::Clear() {
    std::lock_guard lock(mutex_);
    // next_ is not reset, so an id kept from before Clear cannot match a later voice.
    voices_.clear();
    deviceClock_ = false;
}

}  // namespace engine
