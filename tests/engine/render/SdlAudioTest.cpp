// Sound output: SDL's callback thread pulls the mixer and owns the voices' clock while a device is
// open; without one the game goes on silently with the frame's clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioMixer.h"
#include "engine/render/SdlAudio.h"

namespace engine::render {
namespace {

ClipPtr Tone(double seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "tone";
    clip->samples.assign(static_cast<std::size_t>(seconds * clip->sampleRate), 0.25f);
    return clip;
}

TEST(SdlAudio, TheDeviceThreadPlaysVoicesOnAndTheFrameClockReturnsOnClose) {
    // SDL's dummy driver runs the real callback thread without a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioMixer& mixer = AudioMixer::Instance();
    mixer.Clear();
    VoiceInfo v;
    v.clip = Tone(10);
    const VoiceId id = mixer.Start(v);
    {
        SdlAudio audio;
        ASSERT_TRUE(audio.Open());
        mixer.Advance(5);  // the device owns the clock now: the frame's advance does nothing
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (mixer.Position(id) < 0.1 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GE(mixer.Position(id), 0.1);
        EXPECT_LT(mixer.Position(id), 4.0);
    }
    const double stopped = mixer.Position(id);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(mixer.Position(id), stopped) << "closed: nothing pulls any more";
    mixer.Advance(1);
    EXPECT_NEAR(mixer.Position(id), stopped + 1, 1e-6) << "the frame's clock is back";
    mixer.Clear();
    unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlAudio, NoDeviceMeansSilenceAndTheFrameKeepsTheClock) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioMixer& mixer = AudioMixer::Instance();
    mixer.Clear();
    VoiceInfo v;
    v.clip = Tone(10);
    const VoiceId id = mixer.Start(v);
    SdlAudio audio;
    EXPECT_FALSE(audio.Open());
    EXPECT_FALSE(audio.open());
    mixer.Advance(0.5);
    EXPECT_NEAR(mixer.Position(id), 0.5, 1e-6);
    mixer.Clear();
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace engine::render
