#include "tools/picture_maker/ServerPictures.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace tools {

namespace {

struct Rgb {
    float r, g, b;
};

Rgb Hue(float h) {
    auto channel = [h](float offset) {
        float v = std::fabs(std::fmod(h * 6.0f + offset, 6.0f) - 3.0f) - 1.0f;
        return std::clamp(v, 0.0f, 1.0f);
    };
    return {channel(0.0f), channel(4.0f), channel(2.0f)};
}

// A diagonal gradient in the picture's own hue with `stripes` white bars, so that pictures of
// different entries are told apart at a glance; icons get rounded transparent corners.
ServerPicture Make(std::string path, int width, int height, float hue, int stripes, bool roundCorners) {
    ServerPicture p{std::move(path), width, height, {}};
    p.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    const Rgb base = Hue(hue);
    const float radius = std::min(width, height) * 0.2f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float t = (static_cast<float>(x) / width + static_cast<float>(y) / height) * 0.5f;
            float shade = 0.45f + 0.55f * (1.0f - t);
            Rgb c{base.r * shade, base.g * shade, base.b * shade};
            const int band = height / (2 * stripes + 1);
            const int row = band > 0 ? y / band : 0;
            const bool inStripe =
                row % 2 == 1 && row < 2 * stripes + 1 && x > width / 6 && x < width - width / 6;
            if (inStripe) c = {0.95f, 0.95f, 0.95f};
            std::uint8_t alpha = 255;
            if (roundCorners) {
                const float cx = std::clamp(static_cast<float>(x) + 0.5f, radius, width - radius);
                const float cy = std::clamp(static_cast<float>(y) + 0.5f, radius, height - radius);
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                alpha = d > radius ? 0 : 255;
            }
            std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            px[0] = static_cast<std::uint8_t>(std::lround(c.r * 255.0f));
            px[1] = static_cast<std::uint8_t>(std::lround(c.g * 255.0f));
            px[2] = static_cast<std::uint8_t>(std::lround(c.b * 255.0f));
            px[3] = alpha;
        }
    }
    return p;
}

}  // namespace

std::vector<ServerPicture> MakeServerPictures() {
    std::vector<ServerPicture> pictures;
    // The full-screen promotion picture in the two sizes the game asks for.
    pictures.push_back(Make("promo/ad_portrait.jpg", 338, 600, 0.58f, 3, false));
    pictures.push_back(Make("promo/ad_landscape.jpg", 600, 372, 0.58f, 3, false));
    pictures.push_back(Make("exit/exit_game.jpg", 600, 372, 0.0f, 1, false));
    // The more-games set, named as the game builds the addresses from each package's last part:
    // <key>.jpg (portrait), <key>_L.jpg (landscape) and <key>_I.png (the side icon).
    const char* keys[] = {"citypatrol", "skystunts", "trainrush"};
    for (int i = 0; i < 3; ++i) {
        const float hue = 0.1f + 0.27f * static_cast<float>(i);
        const std::string base = std::string("moregames/") + keys[i];
        pictures.push_back(Make(base + ".jpg", 338, 600, hue, i + 1, false));
        pictures.push_back(Make(base + "_L.jpg", 600, 338, hue, i + 1, false));
        pictures.push_back(Make(base + "_I.png", 128, 128, hue, i + 1, true));
    }
    return pictures;
}

bool WriteServerPicture(const std::string& folder, const ServerPicture& picture) {
    const std::filesystem::path file = std::filesystem::path(folder) / picture.path;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (file.extension() == ".png") {
        return stbi_write_png(file.c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                              picture.width * 4) != 0;
    }
    // JPEG has no alpha; the three colour channels of every pixel are written.
    std::vector<std::uint8_t> rgb;
    rgb.reserve(picture.rgba.size() / 4 * 3);
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4)
        rgb.insert(rgb.end(), &picture.rgba[i], &picture.rgba[i + 3]);
    return stbi_write_jpg(file.c_str(), picture.width, picture.height, 3, rgb.data(), 90) != 0;
}

}  // namespace tools
