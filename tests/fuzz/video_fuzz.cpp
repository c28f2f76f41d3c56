// Downloaded promotion videos from hostile bytes: opened only as an H.264 clip within the limits, then
// decoded a few frames and rewound once, as the player loops. Errors, never a crash; every converted
// frame has the probed size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/video/VideoSource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::VideoLimits limits;
    limits.maxPixels = 640LL * 360LL;  // smaller frames keep each run fast; the checks are the same
    auto source =
        engine::VideoSource::OpenBytes(std::vector<std::uint8_t>(data, data + size), "fuzz.mp4", limits);
    if (!source) {
        if (source.error().empty()) __builtin_trap();
        return 0;
    }
    const engine::VideoInfo info = (*source)->Info();
    if (info.width <= 0 || info.height <= 0 ||
        static_cast<long long>(info.width) * info.height > limits.maxPixels || !(info.frameRate > 0) ||
        info.frameCount < 1)
        __builtin_trap();
    std::vector<std::uint8_t> rgba;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 6; ++i) {
            auto more = (*source)->NextFrame(i % 2 == 0 ? &rgba : nullptr);
            if (!more || !*more) break;
            if (i % 2 == 0 && rgba.size() != static_cast<std::size_t>(info.width) * info.height * 4)
                __builtin_trap();
        }
        if (!(*source)->Rewind()) break;
    }
    return 0;
}
