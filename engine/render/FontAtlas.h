#pragma once
// Glyphs of one TrueType font rasterised on first use into one RGBA atlas (white, coverage in alpha),
// keyed by code point and pixel size. When the atlas is full it starts over, and the caller redraws.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace engine::render {

struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box relative to the pen on the baseline, pixels, y down
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
};

class FontAtlas {
public:
    static constexpr int kSize = 1024;
    // The atlas's top-left kWhiteBlock² pixels are opaque white; kWhiteUv is a texel inside them.
    static constexpr int kWhiteBlock = 4;
    static constexpr float kWhiteUv = 2.0f / kSize;
    // The font the game draws its texts with; installed by scripts/setup.sh (fonts-dejavu-core).
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;

    Result<void> Load(const std::string& path);
    bool loaded() const { return info_ != nullptr; }

    // Null when the font has no such glyph and no replacement either.
    const Glyph* Get(std::uint32_t codepoint, int pixelSize);
    float Ascent(int pixelSize) const;
    float LineHeight(int pixelSize) const;
    float Kerning(std::uint32_t a, std::uint32_t b, int pixelSize) const;
    // The pen's advance for a code point, from the font's metrics alone (nothing is rasterised).
    float Advance(std::uint32_t codepoint, int pixelSize) const;

    const std::vector<std::uint8_t>& pixels() const { return pixels_; }  // kSize² RGBA
    // Rows changed since the last MarkClean; [dirtyTop, dirtyBottom).
    int dirtyTop() const { return dirtyTop_; }
    int dirtyBottom() const { return dirtyBottom_; }
    void MarkClean() { dirtyTop_ = kSize, dirtyBottom_ = 0; }
    int generation() const { return generation_; }  // bumps when the atlas starts over

private:
    float Scale(int pixelSize) const;
    void Reset();

    std::vector<unsigned char> fontData_;
    struct Info;
    Info* info_ = nullptr;
    std::vector<std::uint8_t> pixels_;
    std::map<std::uint64_t, Glyph> glyphs_;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    int dirtyTop_ = 0, dirtyBottom_ = kSize;
    int generation_ = 0;
};

// Code points of UTF-8 text; a malformed byte becomes U+FFFD and decoding goes on.
std::vector<std::uint32_t> DecodeUtf8(const std::string& text);

}  // namespace engine::render
