#pragma once
// Text laid out for drawing, without any graphics: the text is split into runs of one script (digits,
// spaces and punctuation join a neighbour), each run gets the first face that covers it, is shaped
// with its script's language, and the glyphs are wrapped at spaces on their shaped advances and
// aligned in a box. Control characters take no space; a code point no face covers is the main face's
// missing glyph (glyph 0), which the renderer draws as a box.
//
// Shaping works in font units, so one shaped paragraph serves every size; both the shaped
// paragraphs and the finished layouts are cached, so an unchanged label is never shaped again.
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/text/FontLibrary.h"

namespace engine::text {

struct PlacedGlyph {
    const FontFace* face = nullptr;  // null: no face could be read; drawn as a box
    std::uint32_t glyph = 0;         // 0: the missing glyph
    float x = 0, y = 0;              // pen position on the baseline, pixels from the box's top left, y down
    float advance = 0;               // pixels
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    std::vector<float> lineWidths;
    float ascent = 0, descent = 0, lineHeight = 0;  // pixels
    float height = 0;                               // every line
    float Width() const;
};

struct TextStyle {
    std::string face = FontLibrary::kDefaultFace;
    int pixelSize = 14;
    int column = 0, row = 0;  // alignment: 0 left/top, 1 centre, 2 right/bottom
    float lineSpacing = 1;
};

class TextLayout {
public:
    static TextLayout& Instance();  // the one the renderer and the benchmarks share

    // Lays out UTF-8 text in a box of that size (a line is wrapped at spaces to the width).
    const TextLayoutResult& Layout(std::string_view utf8, const TextStyle& style, float boxWidth,
                                   float boxHeight);
    // The largest pixel size up to maxSize (at least 1) at which the wrapped text fits the box.
    int FitSize(std::string_view utf8, TextStyle style, int maxSize, float boxWidth, float boxHeight);

    // How many paragraphs have been shaped so far (a steady frame adds none).
    std::uint64_t shapedCount() const { return shaped_; }
    void Clear();

    struct ShapedGlyph {
        const FontFace* face;
        std::uint32_t glyph;
        float advance, dx, dy;  // font units (em fractions once scaled), y up
        bool space;             // a break opportunity: the glyph of a U+0020
        float upem;
    };
    struct Shaped {
        std::vector<ShapedGlyph> glyphs;
        float ascender = 0, descender = 0, lineGap = 0;  // em fractions, the largest of the faces used
    };
    // One paragraph (no line feeds) shaped in em units; exposed for tests.
    const Shaped& Shape(std::string_view paragraph, std::string_view face);

private:
    static constexpr std::size_t kCacheLimit = 4096;
    std::unordered_map<std::string, Shaped> shapedCache_;
    std::unordered_map<std::string, TextLayoutResult> layoutCache_;
    std::uint64_t shaped_ = 0;
};

std::vector<std::uint32_t> DecodeUtf8(std::string_view text);

}  // namespace engine::text
