/*
 * Starts and steers mixer voices on behalf of a component. The source keeps its settings and the
 * ids of its voices, voice_ for the main clip and oneShots_ for the layered ones, while positions
 * and pauses live in AudioMixer. The volume, pitch, loop and mute setters store a value and call
 * Resync, which pushes it to the running voices. Ids may outlive their voices: the mixer ignores
 * an id it no longer has, and oneShots_ is pruned on the next Resync or PlayOneShot.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/Registry.h"
#include "engine/audio/AudioClipLibrary.h"

namespace engine {

namespace {
AudioMixer& M() {
    return AudioMixer::Instance();
}
}  // namespace

void AudioSource::Resync() {
    M().SetVolume(voice_, Effective());
    M().SetPitch(voice_, pitch_);
    M().SetLoop(voice_, loop_);
    std::erase_if(oneShots_, [](const auto& s) { return !M().Exists(s.first); });
    for (const auto& [id, scale] : oneShots_) {
        // With volume 0.5, a one-shot scaled by 0.8 plays at 0.4. Loop is not pushed here, so
        // one-shots still end.
        M().SetVolume(id, Effective() * scale);
        M().SetPitch(id, pitch_);
    }
}

void AudioSource::SetVolume(float v) {
    volume_ = std::isnan(v) ? 0.0f : Clamp01(v);
    Resync();
}
void AudioSource::SetPitch(float p) {
    // std::max(0.0f, NaN) would give 0 and freeze the voice, so NaN becomes normal speed instead.
    pitch_ = std::isnan(p) ? 1.0f : std::max(0.0f, p);
    Resync();
}
void AudioSource::SetLoop(bool l) {
    loop_ = l;
    Resync();
}
void AudioSource::SetMute(bool m) {
    mute_ = m;
    Resync();
}

void AudioSource::Play() {
    // Comes before the lookup, so a missing clip ends the old sound too; one-shots play on.
    M().Stop(voice_);
    voice_ = 0;
    ClipPtr c = AudioClipLibrary::Find(clip);
    if (!c) return;
    VoiceInfo v;
    v.clip = std::move(c);
    v.volume = Effective();
    v.pitch = pitch_;
    v.loop = loop_;
    v.source = handle();
    voice_ = M().Start(std::move(v));
}

void AudioSource::Stop() {
    // Goes by handle, so one call ends the main voice and the one-shots.
    M().StopSource(handle());
    voice_ = 0;
    oneShots_.clear();
}

void AudioSource::Pause() {
    // Holds the main voice only; one-shots play on.
    M().SetPaused(voice_, true);
}
void AudioSource::UnPause() {
    M().SetPaused(voice_, false);
}
bool AudioSource::isPlaying() const {
    return voice_ != 0 && M().IsPlaying(voice_);
}
double AudioSource::time() const {
    return M().Position(voice_);
}

void AudioSource::PlayOneShot(const AssetRef& oneShot, float volumeScale) {
    ClipPtr c = AudioClipLibrary::Find(oneShot);
    if (!c) return;
    // There is no upper limit: a scale of 3 on volume 0.5 gives 1.5, and Mix clamps the sum.
    float scale = std::isnan(volumeScale) ? 0.0f : std::max(0.0f, volumeScale);
    VoiceInfo v;
    v.clip = std::move(c);
    v.volume = Effective() * scale;
    v.pitch = pitch_;
    v.source = handle();
    std::erase_if(oneShots_, [](const auto& s) { return !M().Exists(s.first); });
    if (VoiceId id = M().Start(std::move(v))) oneShots_.push_back({id, scale});
}

// The voice carries no source handle and its id is not kept, so no source's Stop or Resync reaches
// it.
void AudioSource::PlayClipAtPoint(const AssetRef& clipRef, Vector3 point, float volume) {
    ClipPtr c = AudioClipLibrary::Find(clipRef);
    if (!c) return;
    VoiceInfo v;
    v.clip = std::move(c);
    v.volume = std::isnan(volume) ? 0.0f : Clamp01(volume);
    v.spatial = true;
    v.point = point;
    M().Start(std::move(v));
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::Register(Registry& r) {
    r.Class<AudioSource>("AudioSource")
        .Property<bool>("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
        .Field("clip", &AudioSource::clip)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Property<float>("volume", &AudioSource::volume, &AudioSource::SetVolume)
        .Property<float>("pitch", &AudioSource::pitch, &AudioSource::SetPitch)
        .Property<bool>("loop", &AudioSource::loop, &AudioSource::SetLoop)
        .Property<bool>("mute", &AudioSource::mute, &AudioSource::SetMute)
        // Reading tells whether it plays; writing true plays, false stops.
        .Property<bool>("isPlaying", &AudioSource::isPlaying, &AudioSource::SetPlayingProperty)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop)
        .Operation("Pause", &AudioSource::Pause)
        .Operation("UnPause", &AudioSource::UnPause)
        .Operation("PlayOneShot", &AudioSource::PlayOneShotNamed)
        .Operation("SetVolume", &AudioSource::SetVolume);
}

}  // namespace engine
