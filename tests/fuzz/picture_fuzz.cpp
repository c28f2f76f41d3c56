// Downloaded promotion pictures and icons from hostile bytes: a picture within the limits with exactly
// its pixels, or an error naming the file, never a crash or an allocation past the limits.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/media/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A few hundred bytes may rightly declare a 4096x4096 picture, which takes seconds to decode under
    // the sanitizers: the fuzzer spends its time on pictures of up to a million pixels instead.
    constexpr long long kFuzzPixels = 1024LL * 1024LL;
    auto picture = engine::DecodePicture(std::span<const std::uint8_t>(data, size), "fuzz.jpg", kFuzzPixels);
    if (!picture) {
        if (picture.error().empty()) __builtin_trap();
        return 0;
    }
    const long long pixels = static_cast<long long>(picture->width) * picture->height;
    if (picture->width <= 0 || picture->height <= 0 || pixels > kFuzzPixels ||
        picture->pixels.size() != static_cast<std::size_t>(pixels) * 4)
        __builtin_trap();
    return 0;
}
