// Downloaded promotion pictures and icons from hostile bytes: a picture within the limits with exactly
// its pixels, or an error naming the file, never a crash or an allocation past the limits.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/media/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto picture = engine::DecodePicture(std::span<const std::uint8_t>(data, size), "fuzz.jpg");
    if (!picture) {
        if (picture.error().empty()) __builtin_trap();
        return 0;
    }
    const long long pixels = static_cast<long long>(picture->width) * picture->height;
    if (picture->width <= 0 || picture->height <= 0 || pixels > engine::kMaxPicturePixels ||
        picture->pixels.size() != static_cast<std::size_t>(pixels) * 4)
        __builtin_trap();
    return 0;
}
