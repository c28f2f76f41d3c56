#include "engine/media/Texture.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstring>
#include <memory>

namespace engine {

std::uint32_t Texture::PixelAt(int x, int y) const {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return (std::uint32_t{pixels[i]} << 24) | (std::uint32_t{pixels[i + 1]} << 16) |
           (std::uint32_t{pixels[i + 2]} << 8) | std::uint32_t{pixels[i + 3]};
}

namespace {

bool StartsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// Every PNG chunk must fit in the bytes there are. The decoder grows its buffer to a chunk's declared
// length before reading it, so a few hundred bytes declaring a 1 GB chunk would cost 1 GB.
bool PngChunksFit(std::span<const std::uint8_t> bytes) {
    std::size_t at = 8;  // after the signature
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                                     (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
        if (length > bytes.size() - at - 12) return false;
        const bool end = std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                                    bytes.begin() + static_cast<std::ptrdiff_t>(at) + 8, "IEND");
        at += 12 + length;
        if (end) return true;
    }
    return at == bytes.size();
}

}  // namespace

Result<Texture> DecodePicture(std::span<const std::uint8_t> bytes, std::string name) {
    const std::string place = name.empty() ? std::string("picture") : name;
    // stb reads many formats; only the two the game serves are let through, which keeps its
    // less-used decoders away from downloaded bytes.
    const bool png = StartsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
    const bool jpeg = StartsWith(bytes, {0xFF, 0xD8, 0xFF});
    if (!png && !jpeg) return Fail(place + ": not a JPEG or PNG picture");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Fail(place + ": picture file too large");
    if (png && !PngChunksFit(bytes)) return Fail(place + ": damaged picture: a chunk runs past the end");
    const int length = static_cast<int>(bytes.size());

    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        return Fail(place + ": damaged picture: " + stbi_failure_reason());
    }
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        static_cast<long long>(width) * height > kMaxPicturePixels) {
        return Fail(place + ": picture of " + std::to_string(width) + "x" + std::to_string(height) +
                    " pixels is over the limit");
    }
    std::unique_ptr<stbi_uc, void (*)(void*)> data(
        stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4), &stbi_image_free);
    if (!data) return Fail(place + ": damaged picture: " + stbi_failure_reason());

    Texture texture;
    texture.name = std::move(name);
    texture.width = width;
    texture.height = height;
    texture.pixels.assign(data.get(), data.get() + static_cast<std::size_t>(width) * height * 4);
    return texture;
}

}  // namespace engine
