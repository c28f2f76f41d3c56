#pragma once
// A screenshot read back for the window tests: RGB pixels from a PNG, with the few questions the tests
// ask of a pixel or of the whole picture.
#include <stb/stb_image.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine::testing {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    bool Load(const std::string& path) {
        int n = 0;
        stbi_uc* data = stbi_load(path.c_str(), &width, &height, &n, 3);
        if (!data) return false;
        rgb.assign(data, data + static_cast<std::size_t>(width) * height * 3);
        stbi_image_free(data);
        return true;
    }
    const std::uint8_t* At(float x, float y) const {
        return &rgb[(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 3];
    }
    bool IsWhite(float x, float y) const {
        const auto* p = At(x, y);
        return p[0] > 160 && p[1] > 160 && p[2] > 160;
    }
    float Brightness(float x, float y) const {
        const auto* p = At(x, y);
        return (p[0] + p[1] + p[2]) / 3.0f;
    }
    // The share of the picture taken by its most common colour (to 4 bits a channel).
    float LargestColourShare() const {
        std::map<int, int> counts;
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
            ++counts[(rgb[i] >> 4) << 8 | (rgb[i + 1] >> 4) << 4 | rgb[i + 2] >> 4];
        int top = 0;
        for (const auto& [c, n] : counts) top = std::max(top, n);
        return static_cast<float>(top) / static_cast<float>(width * height);
    }
};

}  // namespace engine::testing
