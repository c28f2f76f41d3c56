#pragma once
// The screen-space drawing of one frame's canvases: coloured and textured quads, radial fills and
// text, appended in draw order and merged into one draw per run of the same texture.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/render/GlyphAtlas.h"

namespace engine::render {

// Pixels, origin top left, y down.
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
};

struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

struct UiVertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
};
static_assert(sizeof(UiVertex) == 20);

struct UiDraw {
    std::uint32_t texture;  // the backend's texture id; 0 = plain white
    std::uint32_t firstIndex, indexCount;
    bool hasClip = false;  // scissor to `clip` (scroll views)
    ScreenRect clip;
};

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class UiBatcher {
public:
    void Clear();
    // uv: (u0, v0, u1, v1) of the texture; v0 at the top.
    void Quad(ScreenRect r, Color c, std::uint32_t texture = 0, UvRect uv = {});
    // A sliced quad: the corners `border` pixels wide/high on screen (left, top, right, bottom), from the
    // uv corners `uvBorder` in from each side; edges and middle stretch. Borders wider than the rect
    // shrink in proportion, so a small button keeps round corners instead of overlapping ones.
    void NineSlice(ScreenRect r, Color c, std::uint32_t texture, UvRect uv, ScreenRect border,
                   UvRect uvBorder);
    // Horizontal (left to right) or vertical (bottom to top) fill: the rect and the uvs cut to `amount`.
    void FillLinear(ScreenRect r, Color c, std::uint32_t texture, float amount, bool vertical, bool reverse,
                    UvRect uv = {});
    // A radial fill of `amount` of a full turn around the rect's centre, starting at startTurn (0 top,
    // 0.25 right, 0.5 bottom, 0.75 left) and running clockwise on screen (or not).
    void FillRadial(ScreenRect r, Color c, std::uint32_t texture, float amount, bool clockwise,
                    UvRect uv = {}, float startTurn = 0);
    // Text laid out in `r` by the text layer (shaped, word-wrapped to its width), coloured, aligned,
    // in `face` (empty: the default face) and the faces of its other scripts. `atlasTexture` is the
    // backend's id of `atlas`.
    void Text(ScreenRect r, std::string_view utf8, int pixelSize, Color c, TextAlign align, GlyphAtlas& atlas,
              std::uint32_t atlasTexture, float lineSpacing = 1.0f, std::string_view face = {});
    void SetClip(const ScreenRect* clip);
    // Plain rectangles (texture 0) are drawn from this texture's opaque texel at (u, v) instead of
    // a texture of their own, so that they and the text share draws. 0: a plain white texture.
    void SetSolid(std::uint32_t texture, float u, float v) { solid_ = texture, solidU_ = u, solidV_ = v; }
    // The largest pixel size up to maxSize (at least 1) at which the wrapped text fits in `r`: what a
    // text with best fit is drawn at. A single word wider than the rect does not shrink it below 1.
    static int FitSize(ScreenRect r, std::string_view utf8, int maxSize, float lineSpacing = 1.0f,
                       std::string_view face = {});
    // The text layer's style for a face name ("font:NotoSans-Bold" or "NotoSans-Bold"; empty: the default).
    static text::TextStyle StyleFor(std::string_view face, int pixelSize, TextAlign align, float lineSpacing);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<UiDraw>& draws() const { return draws_; }

private:
    void Begin(std::uint32_t texture);
    std::uint32_t Vertex(float x, float y, float u, float v, Color c);

    std::vector<UiVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<UiDraw> draws_;
    bool hasClip_ = false;
    ScreenRect clip_;
    std::uint32_t solid_ = 0;
    float solidU_ = 0, solidV_ = 0;
};

}  // namespace engine::render
