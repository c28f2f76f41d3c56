/*
 * Covers the audio code from bytes to mixed output. The codec tests damage a small encoded clip at
 * known offsets and match the error text. The fixture tests play sources in a test world, advance
 * its time, and look at the sources and at the voices in the shared mixer. Clip library, listener,
 * mixer and log are reached through static calls, so the fixture resets them around the tests. A
 * change to the listener's volume reaches the mix only after SyncListener.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/Log.h"
#include "engine/RegisterEngine.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ToneGenerator.h"
#include "engine/audio/WavCodec.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes v low byte first, as WAV headers store numbers. Nothing checks the range, so b must hold
// at least at + 4 bytes.
void Poke32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Poke16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Six mono 16-bit samples give 12 data bytes, so the file is 56 bytes long. The damage offsets
// used below depend on this exact layout.
Bytes GoodWav() {
    AudioClip c;
    c.sampleRate = 8000;
    c.samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
    return WavCodec::Encode(c);  // fmt at 12, data header at 36, samples from 44
}

}  // namespace

TEST(WavCodec, RoundTripsSamplesAndMixesStereoDown) {
    auto clip = WavCodec::Decode(GoodWav(), "t.wav");
    ASSERT_TRUE(clip) << clip.error();
    EXPECT_EQ(clip->sampleRate, 8000);
    ASSERT_EQ(clip->frames(), 6u);
    // The samples pass through 16-bit integers, so they come back close to the originals rather
    // than equal.
    EXPECT_NEAR(clip->samples[1], 0.5f, 1e-3f);
    EXPECT_NEAR(clip->samples[4], -1.0f, 1e-3f);

    // Stereo: one frame of (+0.5, -0.25) averages to 0.125; an odd-sized chunk before fmt is skipped with its
    // pad byte.
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'L', 'I', 'S', 'T', 1, 0, 0, 0, 'x', 0};
    // PCM, 2 channels, rate 0x1F40 = 8000, 0x7D00 = 32000 bytes a second, 4 bytes a frame, 16 bits
    // a sample. These must agree with each other, since a wrong block size is refused.
    Bytes fmt = {'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0, 0x40, 0x1f, 0, 0, 0, 0x7d, 0, 0, 4, 0, 16, 0};
    b.insert(b.end(), fmt.begin(), fmt.end());
    // Little-endian 0x4000 is 16384, or 0.5 of full scale, and 0xE000 is -8192, or -0.25.
    Bytes data = {'d', 'a', 't', 'a', 4, 0, 0, 0, 0x00, 0x40, 0x00, 0xE0};
    b.insert(b.end(), data.begin(), data.end());
    auto stereo = WavCodec::Decode(b, "s.wav");
    ASSERT_TRUE(stereo) << stereo.error();
    ASSERT_EQ(stereo->frames(), 1u);
    EXPECT_NEAR(stereo->samples[0], 0.125f, 1e-4f);
}

TEST(WavCodec, DamagedFilesAreErrorsNotCrashes) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* error;  // empty: still decodes
    };
    // Offsets poked: 4 RIFF size, 16 fmt size, 20 format tag, 22 channels, 24 sample rate, 32
    // block size, 34 bits per sample, 40 data size. The huge data size also catches 32-bit
    // overflow: 44 + 0xFFFFFFF0 wraps to 28, which would look as if it fitted. A data size of 11
    // leaves five whole frames and one spare byte. Renaming an id makes that chunk unknown, so it
    // is skipped and its absence is what gets reported.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "not a RIFF/WAVE file"},
        {"not RIFF", [](Bytes& b) { b[0] = 'X'; }, "not a RIFF/WAVE file"},
        {"cut inside the header", [](Bytes& b) { b.resize(30); }, "runs past the end"},
        {"data size beyond the file", [](Bytes& b) { Poke32(b, 40, 0xFFFFFFF0u); }, "runs past the end"},
        {"fmt size beyond the file", [](Bytes& b) { Poke32(b, 16, 0x7FFFFFFFu); }, "runs past the end"},
        {"fmt too short", [](Bytes& b) { Poke32(b, 16, 8); }, "format chunk too short"},
        {"compressed", [](Bytes& b) { Poke16(b, 20, 2); }, "not PCM"},
        {"8-bit", [](Bytes& b) { Poke16(b, 34, 8); }, "not 16-bit"},
        {"zero channels", [](Bytes& b) { Poke16(b, 22, 0); }, "0 channels"},
        {"sample rate 0", [](Bytes& b) { Poke32(b, 24, 0); }, "sample rate 0"},
        {"block size lies", [](Bytes& b) { Poke16(b, 32, 7); }, "block size"},
        {"no data chunk", [](Bytes& b) { b[36] = 'j'; }, "no data chunk"},
        {"no fmt chunk", [](Bytes& b) { b[12] = 'j'; }, "data before the format chunk"},
        {"RIFF size wrong", [](Bytes& b) { Poke32(b, 4, 3); }, ""},
        {"odd data size drops the partial frame", [](Bytes& b) { Poke32(b, 40, 11); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Damage is done to a fresh file for each case, so cases cannot affect one another.
        Bytes b = GoodWav();
        c.damage(b);
        auto clip = WavCodec::Decode(b, "bad.wav");
        if (*c.error) {
            ASSERT_FALSE(clip);
            EXPECT_NE(clip.error().find(c.error), std::string::npos) << clip.error();
            // rfind with position 0 can match only at the start, so this tests for a prefix.
            EXPECT_EQ(clip.error().rfind("bad.wav: ", 0), 0u) << "names the file";
        } else {
            ASSERT_TRUE(clip) << clip.error();
        }
    }
    // Every truncation of a good file is handled.
    Bytes good = GoodWav();
    // Lengths 0 to 55 are tried. The result is dropped because some cuts may fail in different
    // ways; the point is that Decode returns without reading past the buffer.
    for (std::size_t n = 0; n < good.size(); ++n) {
        Bytes cut(good.begin(), good.begin() + static_cast<long>(n));
        (void)WavCodec::Decode(cut, "cut.wav");
    }
}

// Shared setup for the playback tests: one world, one registered clip "beep" of 1 second, and
// global audio state put back to its start. The destructor body runs before tw is destroyed, so
// the mixer's voices are dropped while the sources still exist.
class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        RegisterEngineComponents(tw.registry());
        tw.world().MakeCurrent();
        // Forgets clips and failed lookups of earlier tests, which would otherwise decide what
        // Find returns here.
        AudioClipLibrary::Clear();
        AudioListener::Reset();
        // The mixer keeps the listener's state of its last sync: an earlier test's pause must not
        // carry over into this one when the whole program runs.
        AudioMixer::Instance().SyncListener();
        AudioClipLibrary::Add(ToneGenerator::Tone("beep", Waveform::Sine, 440, 1.0f));
        // Done last, so anything logged during setup is not counted by a test.
        Log::Clear();
    }
    ~AudioTest() override {
        AudioMixer::Instance().Clear();
        AudioListener::Reset();
    }
    // Makes a speaker object with a source for "beep". The clip is set after AddComponent, when
    // the source has already been enabled, so playOnAwake cannot start it yet; a test must call
    // Play or switch the object off and on.
    AudioSource& Source(bool playOnAwake, bool loop = false) {
        auto& s = tw.Spawn("Speaker").AddComponent<AudioSource>();
        s.clip = AssetRef{"clip:beep"};
        s.SetLoop(loop);
        s.playOnAwake = playOnAwake;
        return s;
    }
    TestWorld tw;
};

TEST_F(AudioTest, NonLoopingClipStopsPlayingWhenItsTimeHasPassedInRealTime) {
    auto& s = Source(false);
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    Time::timeScale = 0;  // the pause page: audio keeps its own clock
    tw.Advance(0.9);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.9, 0.02);
    // 0.9 + 0.2 = 1.1 s, past the end of the 1 s clip.
    tw.Advance(0.2);
    EXPECT_FALSE(s.isPlaying());
    // Static state, put back for the looping half and for later tests.
    Time::timeScale = 1;

    auto& looping = Source(false, true);
    looping.Play();
    tw.Advance(2.5);
    EXPECT_TRUE(looping.isPlaying());
    // After 2.5 s a looping 1 s clip is in its third pass, at 0.5 s.
    EXPECT_NEAR(looping.time(), 0.5, 0.02);
}

TEST_F(AudioTest, PauseStopAndListenerPauseHoldOrEndTheSound) {
    auto& s = Source(false);
    s.Play();
    tw.Advance(0.5);
    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    // Longer than the half second left, so a clock that kept running would have ended the clip.
    tw.Advance(2);
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.5, 0.02) << "a paused source holds its place";
    AudioListener::pause = true;
    tw.Advance(2);
    // A listener pause differs from Pause on the source: the source still reports playing, yet its
    // time stands still, or the 2 s would have finished it.
    EXPECT_TRUE(s.isPlaying());
    AudioListener::pause = false;
    s.PlayOneShot(AssetRef{"clip:beep"}, 0.5f);
    // The source's own clip and the one-shot are separate voices.
    EXPECT_EQ(AudioMixer::Instance().Voices().size(), 2u);
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(AudioMixer::Instance().Voices().empty()) << "Stop ends one-shots too";
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenLiveAndDeactivationStops) {
    auto& s = Source(true);  // clip set after OnEnable already ran: nothing to play then
    EXPECT_FALSE(s.isPlaying());
    // Switching the object off and on enables the source again, this time with its clip in place.
    s.gameObject().SetActive(false);
    s.gameObject().SetActive(true);
    EXPECT_TRUE(s.isPlaying());
    s.gameObject().SetActive(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(AudioMixer::Instance().Voices().empty());
}

TEST_F(AudioTest, MasterVolumeScalesTheMixAndIsLimited) {
    AudioClip flat;  // a constant level shows the scaling exactly
    flat.name = "flat";
    flat.samples.assign(22050, 0.5f);
    AudioClipLibrary::Add(flat);
    auto& s = Source(false);
    s.clip = AssetRef{"clip:flat"};
    s.SetVolume(0.5f);
    s.Play();
    float full[64], muted[64], quiet[64];
    AudioMixer::Instance().Mix(full, 64, 22050);
    AudioListener::volume = 0;
    AudioMixer::Instance().SyncListener();  // what each frame does before the device mixes
    AudioMixer::Instance().Mix(muted, 64, 22050);
    AudioListener::volume = 7;  // written by a careless document: read as 1
    // The limit is applied when the volume is read; the field itself keeps 7.
    EXPECT_FLOAT_EQ(AudioListener::EffectiveVolume(), 1.0f);
    AudioListener::volume = 0.5f;
    AudioMixer::Instance().SyncListener();
    AudioMixer::Instance().Mix(quiet, 64, 22050);
    for (int i = 0; i < 64; ++i) {
        // Clip 0.5 times source volume 0.5 is 0.25; a listener volume of 0.5 halves that to 0.125.
        EXPECT_FLOAT_EQ(full[i], 0.25f);
        EXPECT_EQ(muted[i], 0.0f);
        EXPECT_FLOAT_EQ(quiet[i], 0.125f);
    }
    // Unlike the listener's plain field, the source's setter is followed by a getter that reports
    // the limited value.
    s.SetVolume(3);
    EXPECT_FLOAT_EQ(s.volume(), 1.0f);
}

TEST_F(AudioTest, ClipsLoadFromTheAssetsFolderAndMissingOnesLogOnce) {
    // The process id keeps test programs running side by side out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("hr_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "clips");
    {
        // The enclosing block closes both streams, so the bytes are on disk before the library
        // reads them.
        std::ofstream out(dir / "clips" / "horn.wav", std::ios::binary);
        Bytes b = GoodWav();
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        std::ofstream broken(dir / "clips" / "broken.wav", std::ios::binary);
        broken << "RIFF....WAVEjunk";
    }
    AudioClipLibrary::SetRoot(dir.string());
    auto horn = AudioClipLibrary::Find("clip:horn");
    ASSERT_TRUE(horn);
    EXPECT_EQ(horn->name, "horn");
    // The name works with or without the "clip:" prefix and gives the same clip.
    EXPECT_EQ(AudioClipLibrary::Find("horn"), horn) << "read once, kept";
    // The last name would lead back to the existing horn.wav through "..", yet must be refused.
    // Each name is asked for twice and must log one error, so a failure has to be remembered like
    // a success.
    for (const char* name : {"clip:missing", "clip:broken", "clip:../clips/horn"}) {
        SCOPED_TRACE(name);
        Log::Clear();
        EXPECT_FALSE(AudioClipLibrary::Find(name));
        EXPECT_FALSE(AudioClipLibrary::Find(name));
        EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
    }
    std::filesystem::remove_all(dir);
}
