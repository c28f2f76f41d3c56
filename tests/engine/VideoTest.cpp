// The video source and player on the real FFmpeg libraries and real files: the served promotion clip,
// and small clips written for the cases the player must refuse.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/RegisterEngine.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/media/TextureLibrary.h"
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoSource.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"
#include "tools/video_maker/PromoVideo.h"

namespace engine {
namespace {

using Clip = tools::PromoClip;

std::string PromoPath() {
    return std::string(HR_SOURCE_DIR) + "/assets/server/" + Clip::kPath;
}

// Opened as binary so that the bytes come back unchanged, since one test compares whole files. A
// file that cannot be opened reads as an empty vector.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a caller opens it.
    std::ofstream(path, std::ios::binary) << text;
}

// The centre pixel of an RGBA frame is the second's known colour, within what 4:2:0 coding loses.
void ExpectColour(const std::vector<std::uint8_t>& rgba, int width, int height, tools::PromoColour c) {
    // Samples half way across and a third of the way down, four bytes to a pixel. For 480x270 that
    // is row 90, column 240, so the index is (90 * 480 + 240) * 4 = 173760.
    const std::size_t i = (static_cast<std::size_t>(height / 3) * width + width / 2) * 4;
    // Stops a short buffer from being read past its end. A failed ASSERT returns from this helper
    // only, so the calling test goes on.
    ASSERT_LT(i + 2, rgba.size());
    EXPECT_NEAR(rgba[i], c.r, 12);
    EXPECT_NEAR(rgba[i + 1], c.g, 12);
    EXPECT_NEAR(rgba[i + 2], c.b, 12);
}

TEST(PromoVideo, CheckedInClipIs480x270At30FpsWithAKnownColourEachSecond) {
    auto source = VideoSource::OpenFile(PromoPath());
    ASSERT_TRUE(source.ok()) << source.error();  // opening means MP4/MOV and H.264
    const VideoInfo info = (*source)->Info();
    EXPECT_EQ(info.width, 480);
    EXPECT_EQ(info.height, 270);
    EXPECT_DOUBLE_EQ(info.frameRate, 30.0);
    EXPECT_EQ(info.frameCount, 120);
    EXPECT_NEAR(info.duration, 4.0, 0.05);
    std::vector<std::uint8_t> rgba;
    for (int frame = 0; frame < 120; ++frame) {
        // The result has two levels: ok() says that decoding did not fail, and the bool inside
        // says whether there was another frame. The end of the clip is therefore ok with false, as
        // checked after the loop.
        auto more = (*source)->NextFrame(&rgba);
        ASSERT_TRUE(more.ok() && *more) << "frame " << frame;
        // Looks at the middle of each second, frames 15, 45, 75 and 105, well away from the colour
        // changes.
        if (frame % 30 == 15) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            ExpectColour(rgba, info.width, info.height, Clip::kColours[frame / 30]);
        }
    }
    auto end = (*source)->NextFrame(&rgba);
    ASSERT_TRUE(end.ok());
    EXPECT_FALSE(*end) << "the clip ends after its 120 frames";
}

TEST(PromoVideo, CheckedInClipIsWhatTheGeneratorWrites) {
    TempDir dir("hr-promo");
    const std::string fresh = dir / "ad_video.mp4";
    ASSERT_EQ(tools::WritePromoVideo(fresh), "");
    // Compares raw bytes, so the generator must write nothing that differs from run to run, and a
    // change to its output means writing the checked-in clip again.
    EXPECT_EQ(ReadAll(fresh), ReadAll(PromoPath())) << "rerun hr_make_promo_video assets/server";
}

TEST(VideoSource, RewindStartsAgainAtTheFirstFrame) {
    auto source = VideoSource::OpenFile(PromoPath());
    ASSERT_TRUE(source.ok()) << source.error();
    std::vector<std::uint8_t> rgba;
    // Passing nullptr moves on one frame without handing over pixels. Only the last of the 40
    // calls asks for them, and it returns frame 39, which lies in the second with index 1.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(*(*source)->NextFrame(i == 39 ? &rgba : nullptr));
    ExpectColour(rgba, 480, 270, Clip::kColours[1]);
    ASSERT_TRUE((*source)->Rewind().ok());
    // A position of -1 means before the first frame, so the next call to NextFrame lands on frame
    // 0.
    EXPECT_EQ((*source)->Position(), -1);
    ASSERT_TRUE(*(*source)->NextFrame(&rgba));
    EXPECT_EQ((*source)->Position(), 0);
    ExpectColour(rgba, 480, 270, Clip::kColours[0]);
}

TEST(VideoSource, AClipOfOddWidthDecodesToTightRowsEdgeToEdge) {
    TempDir dir("hr-video-odd");
    tools::ClipOptions o;
    o.width = 50, o.height = 30, o.frames = 3;  // 200-byte rows: the converter gets padded ones
    ASSERT_EQ(tools::WriteClip(dir / "odd.mp4", o), "");
    auto source = VideoSource::OpenFile(dir / "odd.mp4");
    ASSERT_TRUE(source.ok()) << source.error();
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(*(*source)->NextFrame(&rgba));
    ASSERT_EQ(rgba.size(), 50u * 30u * 4u);
    // Column 48 is close to the right edge. Row 0 shows that the last columns are converted at
    // all; row 12 would be shifted if row padding had been left in the buffer.
    for (int y : {0, 12}) {
        const std::uint8_t* right = &rgba[(static_cast<std::size_t>(y) * 50 + 48) * 4];
        EXPECT_NEAR(right[0], Clip::kColours[0].r, 20) << "row " << y;
        EXPECT_NEAR(right[1], Clip::kColours[0].g, 20) << "row " << y;
    }
    // Row 29 is the last one, where any shift per row has added up the most. The pixel starts at
    // byte (29 * 50 + 40) * 4 = 5960.
    const std::uint8_t* strip = &rgba[(29u * 50u + 40u) * 4];  // the dark strip along the bottom
    EXPECT_LT(strip[0], 110) << "rows packed out of place would show the red above";
}

// What the player refuses, each as a file on disk: the error names the file and says why.
struct Refused {
    // File name inside the suite's directory. The part before the dot also becomes the name of the
    // test.
    const char* name;
    // Text that must occur somewhere in the error, after the path that starts it.
    const char* errorPart;
};

// Writes all the files once for the whole suite. The parameterised test only opens them, so the
// cases can share one directory and run in any order.
class VideoSourceRefuses : public ::testing::TestWithParam<Refused> {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir("hr-video-refused");
        // ASSERT needs a function returning void, which this lambda is. A failure leaves only the
        // lambda, so the remaining files are still written.
        auto clip = [](const char* name, tools::ClipOptions o) {
            const std::string e = tools::WriteClip(*dir_ / name, o);
            ASSERT_EQ(e, "") << name;
        };
        // The base for the clips below. Each variant changes the one property it is to be refused
        // for, so the expected error has a single cause.
        tools::ClipOptions small;
        small.width = 64, small.height = 36, small.frames = 4;
        tools::ClipOptions mpeg4 = small;
        mpeg4.encoder = "mpeg4";
        clip("other_codec.mp4", mpeg4);
        // Keeps the .mp4 name although the container is Matroska, so the refusal has to come from
        // the content and not from the extension.
        tools::ClipOptions mkv = small;
        mkv.container = "matroska";
        clip("matroska.mp4", mkv);
        tools::ClipOptions big = small;
        // 2048 * 1152 is 2359296 pixels, above the default limit. One frame is enough, because the
        // size is what gets refused.
        big.width = 2048, big.height = 1152, big.frames = 1;
        clip("oversized.mp4", big);
        // This is an HLS playlist, a text format that FFmpeg can recognise by content and whose
        // entries point to other files. It must be refused as a container, not followed.
        WriteAll(*dir_ / "playlist.mp4",
                 "#EXTM3U\n#EXT-X-TARGETDURATION:4\n#EXTINF:4,\nfile:///etc/passwd\n#EXT-X-ENDLIST\n");
        WriteAll(*dir_ / "empty.mp4", "");
        std::vector<std::uint8_t> promo = ReadAll(PromoPath());
        promo.resize(600);  // the start of the index only
        WriteAll(*dir_ / "truncated.mp4", std::string(promo.begin(), promo.end()));
        std::string noise(4096, '\0');
        // Looks random but is the same on every run. For i = 8 the product shifted right by 3 is
        // 7919, whose low byte is 239.
        for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919u) >> 3);
        WriteAll(*dir_ / "noise.mp4", noise);
    }
    static void TearDownTestSuite() {
        delete dir_;
        // Cleared so that no stale pointer is left; if the suite is repeated in one process,
        // SetUpTestSuite makes a new directory.
        dir_ = nullptr;
    }
    static TempDir* dir_;
};
TempDir* VideoSourceRefuses::dir_ = nullptr;

TEST_P(VideoSourceRefuses, WithAnErrorNamingTheFile) {
    const std::string path = *dir_ / GetParam().name;
    auto source = VideoSource::OpenFile(path);
    ASSERT_FALSE(source.ok());
    // rfind with position 0 can match only at the very start, so this tests that the error begins
    // with the path.
    EXPECT_EQ(source.error().rfind(path + ": ", 0), 0u) << source.error();
    EXPECT_NE(source.error().find(GetParam().errorPart), std::string::npos) << source.error();
}

// SetUpTestSuite writes a file for each name except missing.mp4, which has to be absent to reach
// the "cannot open" error.
INSTANTIATE_TEST_SUITE_P(
    Files, VideoSourceRefuses,
    ::testing::Values(Refused{"other_codec.mp4", "only H.264"}, Refused{"matroska.mp4", "not an MP4/MOV"},
                      Refused{"oversized.mp4", "over the size limit"},
                      Refused{"playlist.mp4", "not an MP4/MOV"}, Refused{"empty.mp4", "not an MP4/MOV"},
                      Refused{"truncated.mp4", ""}, Refused{"noise.mp4", "not an MP4/MOV"},
                      Refused{"missing.mp4", "cannot open"}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in a parameter name, so the
        // extension is cut off: other_codec.mp4 becomes other_codec.
        std::string n = info.param.name;
        return n.substr(0, n.find('.'));
    });

TEST(VideoSource, LimitsOnLengthAndSizeAreChecked) {
    VideoLimits shortOnly;
    // Only one limit is changed in each half, so the error can have only that cause. Here the 4 s
    // clip exceeds 2 s.
    shortOnly.maxSeconds = 2;
    auto longClip = VideoSource::OpenFile(PromoPath(), shortOnly);
    ASSERT_FALSE(longClip.ok());
    EXPECT_NE(longClip.error().find("over the length limit"), std::string::npos) << longClip.error();
    VideoLimits tiny;
    // 320 * 180 is 57600 pixels, while the clip has 480 * 270 = 129600.
    tiny.maxPixels = 320 * 180;
    auto bigClip = VideoSource::OpenFile(PromoPath(), tiny);
    ASSERT_FALSE(bigClip.ok());
    EXPECT_NE(bigClip.error().find("480x270 is over the size limit"), std::string::npos) << bigClip.error();
}

// The player in a headless world: no renderer, so frames are decoded only when a picture is read.
class VideoPlayerTest : public ::testing::Test {
protected:
    // The engine components are registered and the world made current before the player is added.
    // The log is cleared last, so Warnings() counts only what the test itself causes.
    VideoPlayerTest() {
        RegisterEngineComponents(world.registry());
        world.world().MakeCurrent();
        player = &world.Spawn("Promo").AddComponent<VideoPlayer>();
        player->url = PromoPath();
        Log::Clear();
    }
    // The time scale is global and one test sets it to 0. Restoring it here also covers a test
    // that an ASSERT ends early.
    ~VideoPlayerTest() override { Time::timeScale = 1; }
    int Warnings() const { return static_cast<int>(Log::Count(LogLevel::Warning)); }

    testing::TestWorld world{1.0f / 30.0f};  // one frame of the clip a step
    // Refers to a component living in the world above; the fixture does not delete it.
    VideoPlayer* player = nullptr;
};

TEST_F(VideoPlayerTest, PreparesOnALaterFrameThenRunsAWrappingFrameClockWithoutDecoding) {
    // Only asks for preparation. The work waits for a later step, so a caller must not expect the
    // size or the frame count straight after this call.
    player->Prepare();
    EXPECT_FALSE(player->isPrepared()) << "preparation is never done inside the call";
    EXPECT_EQ(player->frame(), -1);
    world.Step();
    ASSERT_TRUE(player->isPrepared()) << player->Error();
    EXPECT_EQ(player->frameCount(), 120);
    EXPECT_EQ(player->width(), 480);
    player->Play();
    EXPECT_TRUE(player->isPlaying());
    world.Step();  // playback starts at frame 0 on this frame
    EXPECT_EQ(player->frame(), 0);
    struct Mark {
        double at;
        int frame;
    };
    // The frame is time * 30 modulo 120, while time() itself keeps growing across loops. At 4.2 s
    // that is 126 - 120 = 6, and at 8.5 s it is 255 - 240 = 15.
    for (Mark m : {Mark{0.5, 15}, Mark{1.5, 45}, Mark{3.9, 117}, Mark{4.2, 6}, Mark{8.5, 15}}) {
        // Advances by what is still missing, so rounding in one wait does not carry over into the
        // next mark.
        world.Advance(m.at - player->time());
        EXPECT_NEAR(player->time(), m.at, 1e-3);
        EXPECT_EQ(player->frame(), m.frame) << "at " << m.at << " s";
    }
    EXPECT_EQ(player->framesDecodedHere(), 0) << "nothing read, nothing decoded";
}

TEST_F(VideoPlayerTest, APictureReadDecodesTheFrameOnShowWithItsColour) {
    player->Play();
    world.Step();  // prepared, and playback starts at frame 0
    ASSERT_TRUE(player->isPlaying()) << player->Error();
    world.Advance(0.5);
    auto red = player->Picture();
    ASSERT_TRUE(red);
    ASSERT_EQ(red->width, 480);
    ExpectColour(red->pixels, 480, 270, Clip::kColours[0]);
    EXPECT_EQ(player->framesDecodedHere(), 16);  // frames 0..15
    EXPECT_EQ(TextureLibrary::Find(player->OutputTexture()), red) << "the RawImage's texture";
    EXPECT_EQ(player->Picture(), red) << "the same frame is not decoded twice";
    world.Advance(1.0);
    ExpectColour(player->Picture()->pixels, 480, 270, Clip::kColours[1]);
    // The clock is now at frame 45. Decoding carried on after frame 15, so 30 more frames make 46;
    // starting over would have given 62.
    EXPECT_EQ(player->framesDecodedHere(), 46);
    world.Advance(3.0);  // 4.5 s: wrapped to frame 15, red again
    // Frame 15 now lies behind the last decoded frame, 45, so the player has to go back in the
    // clip to fetch it.
    ExpectColour(player->Picture()->pixels, 480, 270, Clip::kColours[0]);
}

TEST_F(VideoPlayerTest, ClockRunsOnUnscaledTimeAndStopsAtTheLastFrameWithoutLooping) {
    player->isLooping = false;
    player->Play();
    world.Step();         // prepared, and playback starts at frame 0
    Time::timeScale = 0;  // a paused game: the menu's video goes on
    world.Advance(2.0);
    EXPECT_NEAR(player->time(), 2.0, 1e-3);
    // This makes 5 s in all, past the 4 s clip. Without looping the player stops and holds frame
    // 119, whose picture can still be read and has the colour of second 3.
    world.Advance(3.0);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->frame(), 119);
    ExpectColour(player->Picture()->pixels, 480, 270, Clip::kColours[3]);
}

TEST_F(VideoPlayerTest, PrepareDelayHoldsPreparationInUnscaledSeconds) {
    player->prepareDelay = 2.5f;
    player->Prepare();
    // The delay is 2.5 s, so the checks fall just before it at 2.4 s and just after it at 2.6 s.
    // The player already counts as preparing while it waits.
    world.Advance(2.4);
    EXPECT_FALSE(player->isPrepared());
    EXPECT_TRUE(player->isPreparing());
    world.Advance(0.2);
    EXPECT_TRUE(player->isPrepared());
}

TEST_F(VideoPlayerTest, RefusedAddressesAndFilesNeverPrepareAndLogOneLine) {
    TempDir dir("hr-video-player");
    WriteAll(dir / "playlist.mp4", "#EXTM3U\n#EXTINF:4,\nhttp://127.0.0.1:9/a.ts\n");
    const std::string cases[] = {"http://127.0.0.1:9/promo.mp4", dir / "missing.mp4", dir / "playlist.mp4",
                                 ""};
    // One player goes through all the cases, so a failure with one url must not keep the next from
    // being tried and reported.
    for (const std::string& url : cases) {
        SCOPED_TRACE(url);
        Log::Clear();
        player->url = url;
        player->Play();
        // One second is 30 steps. A single warning after that shows that the failure is not logged
        // again on every step.
        world.Advance(1.0);
        EXPECT_FALSE(player->isPrepared());
        EXPECT_FALSE(player->isPlaying());
        EXPECT_FALSE(player->Error().empty());
        EXPECT_EQ(player->Picture(), nullptr);
        EXPECT_EQ(Warnings(), 1);
    }
}

TEST_F(VideoPlayerTest, StopReleasesAndPlayPreparesAgainFromTheStart) {
    player->Play();
    world.Step();  // prepared, and playback starts at frame 0
    world.Advance(1.0);
    // Stop drops the prepared clip and sets the clock to 0, so the Play below has to prepare again
    // and needs a step before it is playing.
    player->Stop();
    EXPECT_FALSE(player->isPrepared());
    EXPECT_EQ(player->time(), 0);
    player->Play();
    world.Step();  // prepared, and playback starts at frame 0
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->frame(), 0);
}

// With a renderer alive the player decodes ahead on its own thread: the main thread only takes the
// pictures, which arrive in the texture library on time.
TEST_F(VideoPlayerTest, DecodesAheadOnItsThreadWhileARendererDraws) {
    // Counts as a renderer for as long as it lives. The destructor takes the count back even when
    // an ASSERT returns early, so later tests run headless again.
    struct Drawn {
        Drawn() { ++Screen::renderers; }
        ~Drawn() { --Screen::renderers; }
    } drawn;
    player->Play();
    // The loop has no fixed number of steps to wait for, so a wall-clock limit ends it. If
    // playback never starts, the ASSERT below reports the player's error instead of the test
    // hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!player->isPlaying() && std::chrono::steady_clock::now() < deadline) {
        world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(player->isPlaying()) << player->Error();
    for (double at : {0.5, 1.5, 4.5}) {
        // The clock is a sum of steps of 1/30 s and may end a hair below the mark; without the
        // slack the loop could take one step too many.
        while (player->time() < at - 1e-6) {
            world.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));  // near real time, as a window runs
        }
        SCOPED_TRACE("at " + std::to_string(at) + " s");
        // Reads the library instead of calling Picture(), which decodes on the calling thread in
        // the headless tests. The count of 0 below then shows that the pictures came from the
        // player's thread.
        auto shown = TextureLibrary::Find(player->OutputTexture());
        ASSERT_TRUE(shown);
        // Dropping the fraction gives the second, and the remainder handles the loop: 4.5 s is
        // second 4 of a 4-second clip, so colour 0 again.
        ExpectColour(shown->pixels, 480, 270, Clip::kColours[static_cast<int>(at) % Clip::kSeconds]);
    }
    EXPECT_EQ(player->framesDecodedHere(), 0);
    player->Stop();  // joins the thread while it may be decoding
    EXPECT_FALSE(player->isPrepared());
}

}  // namespace
}  // namespace engine
