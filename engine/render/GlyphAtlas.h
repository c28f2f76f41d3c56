#pragma once
// Shaped glyphs rasterised on first use into one RGBA atlas (white, coverage in alpha), keyed by face,
// glyph id and pixel size: shaping yields glyph ids, not code points. The atlas is capped at one
// kSize² page; when a glyph no longer fits, every glyph is evicted and the atlas starts over (its
// generation changes), and the caller lays the frame out again.
//
// Glyphs are rasterised with FreeType's light hinting: it snaps only vertically, so the shaped
// (unhinted) advances still fit, and it costs about a quarter of the autohinter.
#include <cstdint>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/text/TextLayout.h"

namespace engine::render {

struct Glyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box relative to the pen on the baseline, pixels, y down
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class GlyphAtlas {
public:
    static constexpr int kSize = 1024;
    // The atlas's top-left kWhiteBlock² pixels are opaque white; kWhiteUv is a texel inside them.
    static constexpr int kWhiteBlock = 4;
    static constexpr float kWhiteUv = 2.0f / kSize;

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;

    // Glyph 0, or any glyph of a face that cannot be rasterised, is the missing-glyph box.
    const Glyph& Get(const text::FontFace* face, std::uint32_t glyph, int pixelSize);

    std::size_t glyphCount() const { return glyphs_.size(); }
    std::uint64_t rasterised() const { return rasterised_; }  // since creation, starts over included

    const std::vector<std::uint8_t>& pixels() const { return pixels_; }  // kSize² RGBA
    // Rows changed since the last MarkClean; [dirtyTop, dirtyBottom).
    int dirtyTop() const { return dirtyTop_; }
    int dirtyBottom() const { return dirtyBottom_; }
    void MarkClean() { dirtyTop_ = kSize, dirtyBottom_ = 0; }
    int generation() const { return generation_; }  // bumps when the atlas starts over

private:
    void Reset();
    bool Place(int w, int h, int& x, int& y);
    Glyph Rasterise(const text::FontFace* face, std::uint32_t glyph, int pixelSize);
    Glyph Box(int pixelSize);
    void* FaceOf(const text::FontFace* face);  // FT_Face; null when FreeType cannot open it

    void* library_ = nullptr;       // FT_Library
    std::map<int, void*> ftFaces_;  // by FontFace id
    std::map<std::tuple<int, std::uint32_t, int>, Glyph> glyphs_;
    std::vector<std::uint8_t> pixels_;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    int dirtyTop_ = 0, dirtyBottom_ = kSize;
    int generation_ = 0;
    bool full_ = false;  // the last Place found no room left
    std::uint64_t rasterised_ = 0;
};

}  // namespace engine::render
