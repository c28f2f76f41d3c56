/*
 * Packs glyph bitmaps from a TrueType font into one square RGBA image held in memory, and answers
 * text-measuring questions in pixels. A lookup that misses the cache rasterises the glyph at the
 * pen, moves the pen along the current row and widens the range of dirty rows. That range and the
 * generation number tell whoever uploads the image how much of it changed. UTF-8 decoding into
 * code points stands apart and uses none of this state.
 */
#include "engine/render/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

#include <stb/stb_truetype.h>

namespace engine::render {

// Metrics are in the font's own unscaled units. stb_truetype keeps a pointer to the file's bytes
// rather than a copy, so fontData_ has to stay unchanged while this is in use.
struct FontAtlas::Info {
    stbtt_fontinfo font;
    int ascent, descent, lineGap;
};

FontAtlas::FontAtlas() : pixels_(static_cast<std::size_t>(kSize) * kSize * 4, 0) {
    Reset();
}
FontAtlas::~FontAtlas() {
    delete info_;
}

Result<void> FontAtlas::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("font " + path + ": cannot open");
    fontData_.assign(std::istreambuf_iterator<char>(in), {});
    auto info = std::make_unique<Info>();
    if (fontData_.empty() ||
        !stbtt_InitFont(&info->font, fontData_.data(), stbtt_GetFontOffsetForIndex(fontData_.data(), 0)))
        return Fail("font " + path + ": not a TrueType font");
    stbtt_GetFontVMetrics(&info->font, &info->ascent, &info->descent, &info->lineGap);
    delete info_;
    info_ = info.release();
    // Cache keys don't name the font, so glyphs of the previous one have to go.
    Reset();
    return Ok();
}

void FontAtlas::Reset() {
    glyphs_.clear();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    // White everywhere: the shader multiplies by the vertex colour and uses alpha as coverage.
    for (std::size_t i = 0; i < pixels_.size(); i += 4) pixels_[i] = pixels_[i + 1] = pixels_[i + 2] = 255;
    // An opaque block for plain rectangles, so they batch with the text in one draw.
    for (int y = 0; y < kWhiteBlock; ++y)
        for (int x = 0; x < kWhiteBlock; ++x)
            pixels_[(static_cast<std::size_t>(y) * kSize + x) * 4 + 3] = 255;
    penX_ = kWhiteBlock + 1;
    penY_ = 1;
    rowHeight_ = 0;
    // All pixels were rewritten, so every row needs uploading.
    dirtyTop_ = 0, dirtyBottom_ = kSize;
    ++generation_;
}

// Reads info_ unchecked: callers test it first.
float FontAtlas::Scale(int pixelSize) const {
    return stbtt_ScaleForPixelHeight(&info_->font, static_cast<float>(pixelSize));
}

float FontAtlas::Ascent(int pixelSize) const {
    return info_ ? info_->ascent * Scale(pixelSize) : 0;
}

// Descent is negative below the baseline, so subtracting it adds. With ascent 1900, descent -500
// and gap 120, size 24 scales by 24 / 2400 = 0.01 and gives 25.2 pixels.
float FontAtlas::LineHeight(int pixelSize) const {
    return info_ ? (info_->ascent - info_->descent + info_->lineGap) * Scale(pixelSize) : 0;
}

float FontAtlas::Kerning(std::uint32_t a, std::uint32_t b, int pixelSize) const {
    if (!info_) return 0;
    return stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(a), static_cast<int>(b)) *
           Scale(pixelSize);
}

float FontAtlas::Advance(std::uint32_t codepoint, int pixelSize) const {
    if (!info_) return 0;
    // The same clamp as in Get, so measured and drawn sizes agree.
    pixelSize = std::clamp(pixelSize, 1, 256);
    int index = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint));
    if (index == 0) index = stbtt_FindGlyphIndex(&info_->font, 0xFFFD);
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info_->font, index, &adv, &lsb);
    return adv * Scale(pixelSize);
}

// The pointer stays good while other glyphs are added, as map nodes don't move, but a Reset during
// a later call invalidates it.
const Glyph* FontAtlas::Get(std::uint32_t codepoint, int pixelSize) {
    if (!info_) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 256);
    // The clamped size fits the low 16 bits: 'A' (0x41) at size 16 becomes 0x410010.
    const std::uint64_t key = (std::uint64_t{codepoint} << 16) | static_cast<std::uint64_t>(pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    int index = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint));
    // Excluding U+FFFD ends the recursion; if the font lacks that too, index 0, its missing-glyph
    // shape, is drawn.
    if (index == 0 && codepoint != 0xFFFD && codepoint != '?') return Get(0xFFFD, pixelSize);
    const float scale = Scale(pixelSize);
    int adv = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphHMetrics(&info_->font, index, &adv, &lsb);
    stbtt_GetGlyphBitmapBox(&info_->font, index, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // The extra pixel keeps neighbours apart under filtered sampling. At pen 1000 a glyph 30 wide
    // needs 1031 > 1024, so it starts a new row.
    if (penX_ + w + 1 > kSize) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (penY_ + h + 1 > kSize) {
        // Full: start over; glyphs of this frame that were already laid out are redrawn next frame.
        Reset();
        return Get(codepoint, pixelSize);
    }
    Glyph g;
    g.advance = adv * scale;
    g.x0 = static_cast<float>(x0), g.y0 = static_cast<float>(y0), g.x1 = static_cast<float>(x1),
    g.y1 = static_cast<float>(y1);
    // Blank glyphs such as a space take no room, yet are cached for their advance.
    if (w > 0 && h > 0) {
        std::vector<unsigned char> bitmap(static_cast<std::size_t>(w) * h);
        stbtt_MakeGlyphBitmap(&info_->font, bitmap.data(), w, h, w, scale, scale, index);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels_[(static_cast<std::size_t>(penY_ + y) * kSize + penX_ + x) * 4 + 3] =
                    bitmap[y * w + x];
        g.u0 = static_cast<float>(penX_) / kSize, g.v0 = static_cast<float>(penY_) / kSize;
        g.u1 = static_cast<float>(penX_ + w) / kSize, g.v1 = static_cast<float>(penY_ + h) / kSize;
        dirtyTop_ = std::min(dirtyTop_, penY_);
        dirtyBottom_ = std::max(dirtyBottom_, penY_ + h);
        penX_ += w + 1;
        rowHeight_ = std::max(rowHeight_, h);
    }
    return &glyphs_.emplace(key, g).first->second;
}

std::vector<std::uint32_t> DecodeUtf8(const std::string& text) {
    std::vector<std::uint32_t> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char c = s[i];
        // Zero marks a byte that can't start a sequence, such as a stray continuation byte.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        std::uint32_t cp = len == 1 ? c : len == 2 ? c & 0x1Fu : len == 3 ? c & 0x0Fu : c & 0x07u;
        bool ok = len > 0 && i + len <= n;
        for (int k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
            cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }
        // Overlong forms and surrogates are malformed too.
        static constexpr std::uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        out.push_back(ok ? cp : 0xFFFD);
        // A failure skips one byte only, so valid text after it survives: E2 82 41 yields U+FFFD
        // twice, then 'A'.
        i += ok ? static_cast<std::size_t>(len) : 1;
    }
    return out;
}

}  // namespace engine::render
