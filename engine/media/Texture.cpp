#include "engine/media/Texture.h"

#include <stb/stb_image.h>

#include <algorithm>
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

// Every JPEG Huffman table may hold at most 256 codes whose lengths fit canonical codes, and a scan
// may only use tables defined before it. The decoder writes a table's codes into 256-entry arrays
// before it checks their count (a hostile table of up to 4,080 codes overwrote its state), and it
// reads an undefined table from memory it never set (indexing far outside its arrays). The walk
// follows the markers, skipping the coded data after each scan (progressive pictures define tables
// between scans).
bool JpegTablesFit(std::span<const std::uint8_t> b) {
    bool defined[2][4] = {};  // [DC, AC][table]
    bool progressive = false;
    std::size_t at = 2;  // after the start-of-image marker
    while (at + 1 < b.size()) {
        if (b[at] != 0xFF) return false;
        const std::uint8_t marker = b[at + 1];
        at += 2;
        if (marker == 0xFF) {  // fill byte
            --at;
            continue;
        }
        if (marker == 0xD9) return true;                                     // end of image
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
        if (at + 2 > b.size()) return false;
        const std::size_t length = (std::size_t{b[at]} << 8) | b[at + 1];
        if (length < 2 || at + length > b.size()) return false;
        const std::size_t end = at + length;
        if (marker == 0xC2) progressive = true;
        if (marker == 0xC4) {
            std::size_t t = at + 2;
            while (t < end) {
                if (t + 17 > end) return false;
                const int kind = b[t] >> 4, index = b[t] & 15;
                if (kind > 1 || index > 3) return false;
                std::size_t codes = 0;
                std::uint32_t code = 0;
                for (std::size_t i = 1; i <= 16; ++i) {
                    codes += b[t + i];
                    code += b[t + i];
                    if (code > (1u << i)) return false;
                    code <<= 1;
                }
                if (codes > 256 || t + 17 + codes > end) return false;
                defined[kind][index] = true;
                t += 17 + codes;
            }
        }
        if (marker == 0xDA) {
            const std::size_t n = at + 2 < end ? b[at + 2] : 0;
            if (n < 1 || n > 4 || at + 3 + 2 * n + 3 > end) return false;
            const std::uint8_t ss = b[at + 3 + 2 * n], ah = b[at + 5 + 2 * n] >> 4;
            for (std::size_t c = 0; c < n; ++c) {
                const std::uint8_t tables = b[at + 4 + 2 * c];
                const int dc = tables >> 4, ac = tables & 15;
                if (dc > 3 || ac > 3) return false;
                // A progressive scan codes either the first DC pass (Huffman DC tables) or AC bands.
                const bool usesDc = !progressive || (ss == 0 && ah == 0);
                const bool usesAc = !progressive || ss != 0;
                if ((usesDc && !defined[0][dc]) || (usesAc && !defined[1][ac])) return false;
            }
        }
        at = end;
        if (marker == 0xDA) {  // coded data up to the next marker other than a restart
            while (at + 1 < b.size() &&
                   !(b[at] == 0xFF && b[at + 1] != 0x00 && !(b[at + 1] >= 0xD0 && b[at + 1] <= 0xD7)))
                ++at;
        }
    }
    return true;  // cut short: the decoder reports what is missing
}

}  // namespace

Result<Texture> DecodePicture(std::span<const std::uint8_t> bytes, std::string name, long long maxPixels) {
    const std::string place = name.empty() ? std::string("picture") : name;
    // stb reads many formats; only the two the game serves are let through, which keeps its
    // less-used decoders away from downloaded bytes.
    const bool png = StartsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A});
    const bool jpeg = StartsWith(bytes, {0xFF, 0xD8, 0xFF});
    if (!png && !jpeg) return Fail(place + ": not a JPEG or PNG picture");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return Fail(place + ": picture file too large");
    if (png && !PngChunksFit(bytes)) return Fail(place + ": damaged picture: a chunk runs past the end");
    if (jpeg && !JpegTablesFit(bytes)) return Fail(place + ": damaged picture: a bad marker or code table");
    const int length = static_cast<int>(bytes.size());

    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        return Fail(place + ": damaged picture: " + stbi_failure_reason());
    }
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        static_cast<long long>(width) * height > std::min(maxPixels, kMaxPicturePixels)) {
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
