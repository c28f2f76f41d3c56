#pragma once
// The content server's promotion clip: 480x270, 30 frames a second, H.264 in MP4, four seconds of
// four known colours (one a second) with a white block running along the bottom edge, so a player
// can be checked by the colour it shows at a given time.
#include <cstdint>
#include <string>

namespace tools {

struct PromoColour {
    std::uint8_t r, g, b;
};

struct PromoClip {
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 270;
    static constexpr int kFrameRate = 30;
    static constexpr int kSeconds = 4;
    static constexpr int kBitRate = 500'000;
    static constexpr const char* kPath = "promo/ad_video.mp4";  // under the server folder
    // The colour filling the picture (all but the bottom strip) during second i.
    static constexpr PromoColour kColours[kSeconds] = {
        {220, 40, 40}, {40, 180, 70}, {40, 80, 220}, {235, 200, 40}};
    static constexpr int kStripTop = 226;  // the moving block stays below this row
};

// Writes the clip to `path`; an empty text on success, else what failed.
std::string WritePromoVideo(const std::string& path);

// The same drawing at another size, rate, length or codec (FFmpeg encoder names: "libx264",
// "mpeg4"): small clips for the fuzz corpus and for tests of what the player refuses.
struct ClipOptions {
    int width = PromoClip::kWidth;
    int height = PromoClip::kHeight;
    int frameRate = PromoClip::kFrameRate;
    int frames = PromoClip::kFrameRate * PromoClip::kSeconds;
    std::string encoder = "libx264";
    std::string container = "mp4";
    bool busy = false;  // moving noise over the colours: a clip as hard to code as camera footage
};
std::string WriteClip(const std::string& path, const ClipOptions& options);

}  // namespace tools
