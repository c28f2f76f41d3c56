/*
 * Turns glyphs into textured quads on a shared CPU-side page. Get answers from its cache or has
 * Rasterise draw the glyph, which asks Place for room and writes coverage into the alpha bytes.
 * Place also widens the dirty row range that tells the caller what to upload. A full page is wiped
 * and the glyph drawn again, so quads handed out under an earlier generation no longer match the
 * pixels.
 */
#include "engine/render/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "engine/Log.h"

namespace engine::render {

GlyphAtlas::GlyphAtlas() : pixels_(static_cast<std::size_t>(kSize) * kSize * 4, 0) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) Log::Error("text") << "FreeType did not start; texts show boxes";
    library_ = lib;
    Reset();
}

GlyphAtlas::~GlyphAtlas() {
    // Faces go first: closing the library destroys the faces it still owns.
    for (auto& [id, face] : ftFaces_)
        if (face) FT_Done_Face(static_cast<FT_Face>(face));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

void GlyphAtlas::Reset() {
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
    // The wipe touched every row, so the whole page counts as dirty.
    dirtyTop_ = 0, dirtyBottom_ = kSize;
    ++generation_;
}

// Fills rows left to right with a one-pixel gap. With penX_ at 1020, a 10-wide glyph needs 1031
// columns, so it starts a new row below the tallest glyph of the current one.
bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    // Leaves full_ unset, or Get would evict everything for a glyph that cannot fit.
    if (w + 2 > kSize || h + 2 > kSize) return false;  // never fits: drawn as nothing
    if (penX_ + w + 1 > kSize) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (penY_ + h + 1 > kSize) {
        full_ = true;
        return false;
    }
    x = penX_, y = penY_;
    penX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
    dirtyTop_ = std::min(dirtyTop_, y);
    dirtyBottom_ = std::max(dirtyBottom_, y + h);
    return true;
}

void* GlyphAtlas::FaceOf(const text::FontFace* face) {
    if (auto it = ftFaces_.find(face->id()); it != ftFaces_.end()) return it->second;
    FT_Face ft = nullptr;
    if (!library_ || FT_New_Face(static_cast<FT_Library>(library_), face->path().c_str(), 0, &ft) != 0) {
        Log::Error("text") << "FreeType cannot open " << face->path() << "; its glyphs show boxes";
        ft = nullptr;
    }
    // A failed open is stored as null too, so it is tried and logged once per face id.
    ftFaces_[face->id()] = ft;
    return ft;
}

Glyph GlyphAtlas::Box(int pixelSize) {
    // A hollow rectangle, as tall as a capital letter: the missing glyph.
    const int w = std::max(3, pixelSize / 2), h = std::max(4, pixelSize * 7 / 10);
    // At size 32 the box is 16 by 22 with a 2-pixel stroke.
    const int t = std::max(1, pixelSize / 16);
    int x = 0, y = 0;
    if (!Place(w, h, x, y)) return {};
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            if (r < t || r >= h - t || c < t || c >= w - t)
                pixels_[(static_cast<std::size_t>(y + r) * kSize + static_cast<std::size_t>(x + c)) * 4 + 3] =
                    255;
    const float s = 1.0f / kSize;
    const float left = static_cast<float>(std::max(1, pixelSize / 12));
    return {left,       static_cast<float>(-h), left + static_cast<float>(w), 0, x * s, y * s, (x + w) * s,
            (y + h) * s};
}

Glyph GlyphAtlas::Rasterise(const text::FontFace* face, std::uint32_t glyph, int pixelSize) {
    ++rasterised_;
    FT_Face ft = face && glyph != 0 ? static_cast<FT_Face>(FaceOf(face)) : nullptr;
    if (!ft) return Box(pixelSize);
    // Setting the size costs about as much as a small glyph: only when it changes.
    if ((ft->size->metrics.y_ppem != pixelSize &&
         FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixelSize)) != 0) ||
        FT_Load_Glyph(ft, glyph, FT_LOAD_TARGET_LIGHT) != 0 ||
        FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return Box(pixelSize);
    // The bitmap belongs to the face's glyph slot and is overwritten by the next load, so it is
    // copied now.
    const FT_Bitmap& bm = ft->glyph->bitmap;
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    if (w == 0 || h == 0) return {};  // a space: nothing to draw
    int x = 0, y = 0;
    if (!Place(w, h, x, y)) return {};
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            pixels_[(static_cast<std::size_t>(y + r) * kSize + static_cast<std::size_t>(x + c)) * 4 + 3] =
                bm.buffer[r * bm.pitch + c];
    const float s = 1.0f / kSize;
    const float left = static_cast<float>(ft->glyph->bitmap_left),
                top = static_cast<float>(ft->glyph->bitmap_top);
    // FreeType measures bitmap_top upwards from the baseline, while the quad has y down: top 12
    // and height 15 give -12 to 3.
    return {left,        -top,       left + static_cast<float>(w), -top + static_cast<float>(h), x * s, y * s,
            (x + w) * s, (y + h) * s};
}

const Glyph& GlyphAtlas::Get(const text::FontFace* face, std::uint32_t glyph, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    // Without a face the glyph id is dropped, so such requests share one box per size.
    const auto key = std::make_tuple(face ? face->id() : 0, face ? glyph : 0u, pixelSize);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    // Place only ever sets this flag, so an earlier overflow must be cleared first.
    full_ = false;
    Glyph g = Rasterise(face, glyph, pixelSize);
    if (full_) {
        // Evict everything and place it on the fresh page.
        Reset();
        g = Rasterise(face, glyph, pixelSize);
    }
    // Empty results are cached as well. Later insertions leave the returned reference valid, but
    // an eviction in a later Get ends it.
    return glyphs_.emplace(key, g).first->second;
}

}  // namespace engine::render
