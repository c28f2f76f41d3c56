#pragma once
// A picture in memory: 8-bit RGBA, rows stored top row first (as decoders deliver them); the renderer
// flips when it uploads. Pictures come from downloads and files, so decoding is checked, not trusted.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace engine {

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

    // The pixel at (x, y), y counted from the top row; RGBA packed as 0xRRGGBBAA.
    std::uint32_t PixelAt(int x, int y) const;
};

// Largest side and pixel count a decoded picture may have. A phone's biggest promotion picture is a
// few hundred pixels a side; the limits stop a hostile header from asking for gigabytes.
constexpr int kMaxPictureSide = 8192;
constexpr long long kMaxPicturePixels = 4096LL * 4096LL;

// Decodes a JPEG or PNG picture. Any other bytes, a damaged picture or one over the limits is an error
// naming `name` (a file or address), never a crash.
// `maxPixels` may only lower the limit (the fuzz target keeps its pictures quick to decode).
Result<Texture> DecodePicture(std::span<const std::uint8_t> bytes, std::string name = {},
                              long long maxPixels = kMaxPicturePixels);

}  // namespace engine
