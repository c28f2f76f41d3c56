// The shipped clips: what the sound generator writes, what the scenes ask for, and how they loop.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/WavCodec.h"
#include "engine/vehicles/EngineSound.h"
#include "tools/sound_maker/SoundClips.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kAssets = fs::path(HR_SOURCE_DIR) / "assets";

std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every AudioSource in a document, with where it sits, and the clip it names ("" when none).
void CollectSources(const nlohmann::json& j, const std::string& where,
                    std::vector<std::pair<std::string, std::string>>& out) {
    if (j.is_object()) {
        if (j.value("type", "") == "AudioSource") out.emplace_back(where, j.value("clip", ""));
        const std::string name = j.value("name", "");
        for (const auto& [k, v] : j.items())
            CollectSources(v, name.empty() ? where : where + "/" + name, out);
    } else if (j.is_array()) {
        for (const auto& v : j) CollectSources(v, where, out);
    }
}

class SoundAssets : public ::testing::Test {
protected:
    SoundAssets() {
        AudioClipLibrary::Clear();
        AudioClipLibrary::SetRoot(kAssets.string());
    }
    ~SoundAssets() override { AudioClipLibrary::Clear(); }
};

}  // namespace

TEST_F(SoundAssets, CheckedInClipsAreTheGeneratorsOutput) {
    std::set<std::string> generated;
    for (const AudioClip& clip : sound_maker::Clips()) {
        generated.insert(clip.name + ".wav");
        auto file = WavCodec::Decode(ReadBytes(kAssets / "clips" / (clip.name + ".wav")), clip.name);
        ASSERT_TRUE(file) << clip.name << ": " << file.error() << " (run hr_make_sound_clips assets)";
        ASSERT_EQ(file->samples.size(), clip.samples.size()) << clip.name;
        EXPECT_EQ(file->sampleRate, clip.sampleRate) << clip.name;
        // Within one step of the 16-bit file: the same sound, whatever the compiler did with rounding.
        std::size_t off = 0;
        for (std::size_t i = 0; i < clip.samples.size(); ++i)
            if (std::abs(file->samples[i] - clip.samples[i]) > 1.5f / 32767.0f) ++off;
        EXPECT_EQ(off, 0u) << clip.name << " differs from the generator's output";
    }
    for (const auto& entry : fs::directory_iterator(kAssets / "clips"))
        EXPECT_TRUE(generated.count(entry.path().filename().string()))
            << entry.path().filename() << " is not made by the sound generator";
}

// A source without a clip is silent where the game means a sound; one whose clip does not decode too.
TEST_F(SoundAssets, EverySourceInEveryDocumentHasAClipThatDecodes) {
    std::vector<std::pair<std::string, std::string>> sources;
    for (const char* folder : {"scenes", "prefabs"})
        for (const auto& entry : fs::directory_iterator(kAssets / folder)) {
            std::ifstream in(entry.path());
            CollectSources(nlohmann::json::parse(in), entry.path().filename().string(), sources);
        }
    ASSERT_GE(sources.size(), 10u);  // the menu music, seven level sources, the airliner, the train, the bike
    for (const auto& [where, clip] : sources) {
        ASSERT_FALSE(clip.empty()) << where << " has no clip";
        ClipPtr c = AudioClipLibrary::Find(clip);
        ASSERT_TRUE(c) << where << ": " << clip << " does not load";
        EXPECT_GT(c->length(), 0.01) << where << ": " << clip;
    }
    // Played by name from code rather than from a source.
    for (const char* clip : {"BUTTON", "LevelComplete", "LevelFail"})
        EXPECT_TRUE(AudioClipLibrary::Find(clip)) << clip;
}

// Music and the engine repeat: the last sample must run on into the first without a step that
// would click at every turn of the loop.
TEST_F(SoundAssets, LoopsJoinWithoutAClick) {
    for (const char* name : {"MenuMusic", "StageMusic", "RampMusic", "CityMusic", "EndMusic", "BikeEngine"}) {
        ClipPtr c = AudioClipLibrary::Find(name);
        ASSERT_TRUE(c) << name;
        ASSERT_GT(c->frames(), 1000u);
        float largestStep = 0;
        for (std::size_t i = 1; i < c->frames(); ++i)
            largestStep = std::max(largestStep, std::abs(c->samples[i] - c->samples[i - 1]));
        const float seam = std::abs(c->samples.front() - c->samples.back());
        EXPECT_LE(seam, largestStep + 1e-4f)
            << name << ": the loop's seam jumps more than any step inside it";
        EXPECT_LT(seam, 0.25f) << name;
    }
}

TEST(EngineNote, PitchFollowsSpeedThrottleAddsLoudnessAndACrashIdles) {
    EngineSound e;
    const auto idle = e.Target(0, 0, false);
    EXPECT_FLOAT_EQ(idle.pitch, e.idlePitch);
    float last = idle.pitch;
    for (float share : {0.25f, 0.5f, 0.75f, 1.0f}) {
        const auto n = e.Target(share, 0, false);
        EXPECT_GT(n.pitch, last) << "at " << share << " of top speed";
        last = n.pitch;
    }
    EXPECT_FLOAT_EQ(e.Target(2.0f, 0, false).pitch, e.Target(1.0f, 0, false).pitch);   // held at the top
    EXPECT_FLOAT_EQ(e.Target(-0.3f, 0, false).pitch, e.Target(0.3f, 0, false).pitch);  // reversing revs too
    EXPECT_GT(e.Target(0.5f, 1, false).volume, e.Target(0.5f, 0, false).volume);
    EXPECT_LE(e.Target(1, 1, false).volume, 1.0f);
    EXPECT_FLOAT_EQ(e.Target(0.9f, 1, true).pitch, e.idlePitch);
    EXPECT_FLOAT_EQ(e.Target(NAN, 1, false).pitch, e.idlePitch);
}
