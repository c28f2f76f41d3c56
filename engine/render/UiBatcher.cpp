/*
 * Turns rectangles, sliced pictures, fills and laid-out text into one shared vertex list, one
 * index list and a list of draws. A shape first calls Begin, which continues the last draw or
 * opens a new one, then appends its corners and raises that draw's index count. Nothing else may
 * open a draw between those steps, since the count goes to whichever draw is last. Indices count
 * from the start of the whole vertex list, so a change of texture or clip only splits the index
 * range. The clip applies to the shapes added after it and is dropped by Clear, while the solid
 * texel stays set.
 */
#include "engine/render/UiBatcher.h"

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {

// Adding a half before the cast rounds to the nearest step instead of down: 0.5 becomes 127.5 +
// 0.5 = 128.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f);
}

}  // namespace

text::TextStyle UiBatcher::StyleFor(std::string_view face, int pixelSize, TextAlign align,
                                    float lineSpacing) {
    text::TextStyle style;
    // The prefix goes first, so a bare "font:" also ends up empty and gets the default face.
    if (face.substr(0, 5) == "font:") face.remove_prefix(5);
    style.face = face.empty() ? text::FontLibrary::Instance().defaultFace() : std::string(face);
    style.pixelSize = pixelSize;
    // Relies on TextAlign listing three columns for each row: MiddleRight is 5, so column 2, row
    // 1.
    style.column = static_cast<int>(align) % 3;
    style.row = static_cast<int>(align) / 3;
    style.lineSpacing = lineSpacing;
    return style;
}

int UiBatcher::FitSize(ScreenRect r, std::string_view utf8, int maxSize, float lineSpacing,
                       std::string_view face) {
    return text::TextLayout::Instance().FitSize(
        utf8, StyleFor(face, maxSize, TextAlign::UpperLeft, lineSpacing), maxSize, r.w, r.h);
}

void UiBatcher::Clear() {
    vertices_.clear();
    indices_.clear();
    draws_.clear();
    hasClip_ = false;
}

// The rectangle is copied, so the caller's need not outlive the call. Null turns clipping off but
// leaves the old rectangle in clip_.
void UiBatcher::SetClip(const ScreenRect* clip) {
    hasClip_ = clip != nullptr;
    if (clip) clip_ = *clip;
}

void UiBatcher::Begin(std::uint32_t texture) {
    const std::uint32_t at = static_cast<std::uint32_t>(indices_.size());
    if (!draws_.empty()) {
        UiDraw& last = draws_.back();
        // Rectangles are compared only while clipping is on, as clip_ may still hold one from an
        // earlier clip.
        bool sameClip =
            last.hasClip == hasClip_ && (!hasClip_ || (last.clip.x == clip_.x && last.clip.y == clip_.y &&
                                                       last.clip.w == clip_.w && last.clip.h == clip_.h));
        if (last.texture == texture && sameClip) return;
        // A draw that received no indices, as when all of a text's glyphs were empty, is taken
        // over rather than left in the list.
        if (last.indexCount == 0) {
            last = {texture, at, 0, hasClip_, clip_};
            return;
        }
    }
    draws_.push_back({texture, at, 0, hasClip_, clip_});
}

std::uint32_t UiBatcher::Vertex(float x, float y, float u, float v, Color c) {
    vertices_.push_back({x, y, u, v, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)});
    return static_cast<std::uint32_t>(vertices_.size() - 1);
}

void UiBatcher::Quad(ScreenRect r, Color c, std::uint32_t texture, UvRect uv) {
    // Invisible quads leave before Begin, so they can't split a run of draws.
    if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
    // All four corners land on the one opaque texel, whatever uv was passed.
    if (texture == 0 && solid_) texture = solid_, uv = {solidU_, solidV_, solidU_, solidV_};
    Begin(texture);
    std::uint32_t a = Vertex(r.x, r.y, uv.u0, uv.v0, c), b = Vertex(r.x + r.w, r.y, uv.u1, uv.v0, c),
                  d = Vertex(r.x + r.w, r.y + r.h, uv.u1, uv.v1, c),
                  e = Vertex(r.x, r.y + r.h, uv.u0, uv.v1, c);
    indices_.insert(indices_.end(), {a, b, d, a, d, e});
    draws_.back().indexCount += 6;
}

void UiBatcher::NineSlice(ScreenRect r, Color c, std::uint32_t texture, UvRect uv, ScreenRect border,
                          UvRect uvBorder) {
    if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
    // border: x left, y top, w right, h bottom (pixels); uvBorder: u0 left, v0 top, u1 right, v1 bottom.
    float left = border.x, top = border.y, right = border.w, bottom = border.h;
    // Both sides shrink by one factor, keeping their ratio: borders of 20 and 40 in a width of 30
    // become 10 and 20, leaving no middle column. The uv borders stay whole, so the corners are
    // squeezed, not cropped.
    if (left + right > r.w) {
        const float k = r.w / (left + right);
        left *= k, right *= k;
    }
    if (top + bottom > r.h) {
        const float k = r.h / (top + bottom);
        top *= k, bottom *= k;
    }
    const float xs[4] = {r.x, r.x + left, r.x + r.w - right, r.x + r.w};
    const float ys[4] = {r.y, r.y + top, r.y + r.h - bottom, r.y + r.h};
    const float us[4] = {uv.u0, uv.u0 + uvBorder.u0, uv.u1 - uvBorder.u1, uv.u1};
    const float vs[4] = {uv.v0, uv.v0 + uvBorder.v0, uv.v1 - uvBorder.v1, uv.v1};
    Begin(texture);
    std::uint32_t at[4][4];
    // Neighbouring cells share these 16 grid points, so up to nine quads need no further vertices.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) at[j][i] = Vertex(xs[i], ys[j], us[i], vs[j], c);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Columns or rows without extent, from a zero border or a shrunken middle, get no
            // triangles.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            indices_.insert(indices_.end(), {at[j][i], at[j][i + 1], at[j + 1][i + 1], at[j][i],
                                             at[j + 1][i + 1], at[j + 1][i]});
            draws_.back().indexCount += 6;
        }
}

void UiBatcher::FillLinear(ScreenRect r, Color c, std::uint32_t texture, float amount, bool vertical,
                           bool reverse, UvRect uv) {
    amount = Clamp01(amount);
    if (vertical) {
        // Bottom to top unless reversed.
        float h = r.h * amount, vh = (uv.v1 - uv.v0) * amount;
        // The strip keeps the bottom edge and the matching part of the picture: at 0.25 of a
        // height of 40 it is 10 high, starts 30 down and shows the last quarter of v. An amount of
        // 0 gives an empty rect, which Quad drops.
        if (!reverse)
            Quad({r.x, r.y + r.h - h, r.w, h}, c, texture, {uv.u0, uv.v1 - vh, uv.u1, uv.v1});
        else
            Quad({r.x, r.y, r.w, h}, c, texture, {uv.u0, uv.v0, uv.u1, uv.v0 + vh});
    } else {
        float w = r.w * amount, uw = (uv.u1 - uv.u0) * amount;
        if (!reverse)
            Quad({r.x, r.y, w, r.h}, c, texture, {uv.u0, uv.v0, uv.u0 + uw, uv.v1});
        else
            Quad({r.x + r.w - w, r.y, w, r.h}, c, texture, {uv.u1 - uw, uv.v0, uv.u1, uv.v1});
    }
}

void UiBatcher::FillRadial(ScreenRect r, Color c, std::uint32_t texture, float amount, bool clockwise,
                           UvRect uv, float startTurn) {
    amount = Clamp01(amount);
    if (amount <= 0 || c.a <= 0 || r.w <= 0 || r.h <= 0) return;
    // The fan doesn't go through Quad, so the solid texel is chosen here too; with equal uv ends,
    // uvAt returns that texel for every point.
    if (texture == 0 && solid_) texture = solid_, uv = {solidU_, solidV_, solidU_, solidV_};
    const float cx = r.x + r.w / 2, cy = r.y + r.h / 2, hw = r.w / 2, hh = r.h / 2;
    // Angles in turns from the start. The fan's outer points lie on the rect's
    // edge, with the corners added so that a full fill is the whole rect.
    std::vector<float> turns;
    const int steps = 48;
    for (int i = 0; i <= steps; ++i) turns.push_back(amount * i / steps);
    // Corners, as turns clockwise from the top, relative to the start.
    const float cornerTurn = std::atan2(hw, hh) / (2 * kPi);
    for (float corner : {cornerTurn, 0.5f - cornerTurn, 0.5f + cornerTurn, 1 - cornerTurn}) {
        float rel = clockwise ? corner - startTurn : startTurn - corner;
        // Wraps into one turn: from a start of 0.25 clockwise, the corner at 0.125 gives -0.125,
        // then 0.875, and is reached late in the sweep.
        rel -= std::floor(rel);
        if (rel < amount) turns.push_back(rel);
    }
    // The corners were appended after the even steps; the fan joins neighbours, so out of order
    // its triangles would overlap.
    std::sort(turns.begin(), turns.end());
    auto point = [&](float t, float& x, float& y) {
        float a = (startTurn + (clockwise ? t : -t)) * 2 * kPi;
        float dx = std::sin(a), dy = -std::cos(a);
        // Distance along the ray to the nearer pair of sides. A ray parallel to one pair never
        // meets it, so that distance becomes huge and the other wins, without a division by almost
        // zero.
        float s = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                           std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
        x = cx + dx * s, y = cy + dy * s;
    };
    // The uv follows from the position in the rect, so the picture stays still while the fill
    // sweeps over it.
    auto uvAt = [&](float x, float y, float& u, float& v) {
        u = uv.u0 + (uv.u1 - uv.u0) * (x - r.x) / r.w;
        v = uv.v0 + (uv.v1 - uv.v0) * (y - r.y) / r.h;
    };
    Begin(texture);
    float u, v;
    uvAt(cx, cy, u, v);
    const std::uint32_t centre = Vertex(cx, cy, u, v, c);
    std::uint32_t prev = 0;
    for (std::size_t i = 0; i < turns.size(); ++i) {
        float x, y;
        point(turns[i], x, y);
        uvAt(x, y, u, v);
        std::uint32_t cur = Vertex(x, y, u, v, c);
        // The first point only sets prev; each later one closes a triangle with the centre.
        if (i > 0) {
            indices_.insert(indices_.end(), {centre, prev, cur});
            draws_.back().indexCount += 3;
        }
        prev = cur;
    }
}

void UiBatcher::Text(ScreenRect r, std::string_view utf8, int pixelSize, Color c, TextAlign align,
                     GlyphAtlas& atlas, std::uint32_t atlasTexture, float lineSpacing,
                     std::string_view face) {
    if (utf8.empty() || c.a <= 0 || pixelSize <= 0) return;
    const text::TextStyle style = StyleFor(face, pixelSize, align, lineSpacing);
    const text::TextLayoutResult& layout = text::TextLayout::Instance().Layout(utf8, style, r.w, r.h);
    // Whole pixels keep the glyphs sharp.
    const float ox = std::round(r.x), oy = std::round(r.y);
    Begin(atlasTexture);
    for (const text::PlacedGlyph& pg : layout.glyphs) {
        const Glyph& g = atlas.Get(pg.face, pg.glyph, pixelSize);
        // An empty glyph box draws nothing, and the following glyphs don't shift, since each
        // carries its own position.
        if (g.x1 <= g.x0) continue;
        const float x = ox + std::round(pg.x), y = oy + std::round(pg.y);
        ScreenRect q{x + g.x0, y + g.y0, g.x1 - g.x0, g.y1 - g.y0};
        std::uint32_t a = Vertex(q.x, q.y, g.u0, g.v0, c), b = Vertex(q.x + q.w, q.y, g.u1, g.v0, c),
                      d = Vertex(q.x + q.w, q.y + q.h, g.u1, g.v1, c),
                      e = Vertex(q.x, q.y + q.h, g.u0, g.v1, c);
        indices_.insert(indices_.end(), {a, b, d, a, d, e});
        draws_.back().indexCount += 6;
    }
}

}  // namespace engine::render
