#pragma once
// A sound player on an object. Play() (re)starts its clip from the beginning; isPlaying() is true
// until a non-looping clip has played through (in real time, see AudioMixer), or Stop/Pause. A source
// with playOnAwake plays whenever it becomes live; going dead (disabled, deactivated, destroyed) stops
// it. PlayOneShot layers a clip over whatever plays, at volume × the source's volume; Stop ends those
// too. Volume is kept in 0..1, pitch at 0 or above; changes reach the playing voice at once.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Refs.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

class Registry;

class AudioSource : public Behaviour {
public:
    AssetRef clip;  // "clip:name"
    bool playOnAwake = true;

    float volume() const { return volume_; }
    void SetVolume(float v);
    float pitch() const { return pitch_; }
    void SetPitch(float p);
    bool loop() const { return loop_; }
    void SetLoop(bool l);
    bool mute() const { return mute_; }
    void SetMute(bool m);

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;
    double time() const;  // seconds into the clip
    void PlayOneShot(const AssetRef& oneShot, float volumeScale = 1);
    void PlayOneShotNamed(std::string name) { PlayOneShot(AssetRef{std::move(name)}); }  // for bindings
    static void PlayClipAtPoint(const AssetRef& clip, Vector3 point, float volume = 1);

    void OnEnable() override;
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }
    static void Register(Registry& r);

private:
    float Effective() const { return mute_ ? 0.0f : volume_; }
    void SetPlayingProperty(bool on) { on ? Play() : Stop(); }
    void Resync();
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    VoiceId voice_ = 0;
    std::vector<std::pair<VoiceId, float>> oneShots_;  // with their volume scale
};

}  // namespace engine
