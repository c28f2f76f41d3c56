#include "engine/render/UiBatcher.h"

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {

std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f);
}

struct TextLine {
    std::size_t begin, end;
    float width;
};

float AdvanceAt(const std::vector<std::uint32_t>& cps, std::size_t i, int pixelSize, const FontAtlas& font) {
    float a = font.Advance(cps[i], pixelSize);
    if (i + 1 < cps.size()) a += font.Kerning(cps[i], cps[i + 1], pixelSize);
    return a;
}

// Lines break at '\n', and before a word that would cross the right edge (a word longer than the
// whole width stays on its own line).
std::vector<TextLine> BreakLines(const std::vector<std::uint32_t>& cps, float maxWidth, int pixelSize,
                                 const FontAtlas& font) {
    std::vector<TextLine> lines;
    std::size_t lineStart = 0, lastSpace = std::string::npos;
    float width = 0, widthAtSpace = 0;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == '\n') {
            lines.push_back({lineStart, i, width});
            lineStart = i + 1, width = 0, lastSpace = std::string::npos;
            continue;
        }
        float a = AdvanceAt(cps, i, pixelSize, font);
        if (cps[i] == ' ') lastSpace = i, widthAtSpace = width;
        if (width + a > maxWidth + 0.5f && lastSpace != std::string::npos && lastSpace > lineStart) {
            lines.push_back({lineStart, lastSpace, widthAtSpace});
            lineStart = lastSpace + 1;
            width = 0;
            for (std::size_t k = lineStart; k < i; ++k) width += AdvanceAt(cps, k, pixelSize, font);
            lastSpace = std::string::npos;
        }
        width += a;
    }
    lines.push_back({lineStart, cps.size(), width});
    return lines;
}

}  // namespace

int UiBatcher::FitSize(ScreenRect r, const std::string& utf8, int maxSize, const FontAtlas& font,
                       float lineSpacing) {
    if (!font.loaded() || utf8.empty()) return std::max(maxSize, 1);
    const std::vector<std::uint32_t> cps = DecodeUtf8(utf8);
    auto fits = [&](int size) {
        const std::vector<TextLine> lines = BreakLines(cps, r.w, size, font);
        if (font.LineHeight(size) * lineSpacing * static_cast<float>(lines.size()) > r.h + 0.5f) return false;
        for (const TextLine& l : lines)
            if (l.width > r.w + 0.5f) return false;
        return true;
    };
    // Larger sizes never fit where a smaller one does not, so the largest fitting size is found by halving.
    int lo = 1, hi = std::max(maxSize, 1);
    if (fits(hi)) return hi;
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

void UiBatcher::Clear() {
    vertices_.clear();
    indices_.clear();
    draws_.clear();
    hasClip_ = false;
}

void UiBatcher::SetClip(const ScreenRect* clip) {
    hasClip_ = clip != nullptr;
    if (clip) clip_ = *clip;
}

void UiBatcher::Begin(std::uint32_t texture) {
    const std::uint32_t at = static_cast<std::uint32_t>(indices_.size());
    if (!draws_.empty()) {
        UiDraw& last = draws_.back();
        bool sameClip =
            last.hasClip == hasClip_ && (!hasClip_ || (last.clip.x == clip_.x && last.clip.y == clip_.y &&
                                                       last.clip.w == clip_.w && last.clip.h == clip_.h));
        if (last.texture == texture && sameClip) return;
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
    if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
    if (texture == 0 && solid_) texture = solid_, uv = {solidU_, solidV_, solidU_, solidV_};
    Begin(texture);
    std::uint32_t a = Vertex(r.x, r.y, uv.u0, uv.v0, c), b = Vertex(r.x + r.w, r.y, uv.u1, uv.v0, c),
                  d = Vertex(r.x + r.w, r.y + r.h, uv.u1, uv.v1, c),
                  e = Vertex(r.x, r.y + r.h, uv.u0, uv.v1, c);
    indices_.insert(indices_.end(), {a, b, d, a, d, e});
    draws_.back().indexCount += 6;
}

void UiBatcher::FillLinear(ScreenRect r, Color c, std::uint32_t texture, float amount, bool vertical,
                           bool reverse, UvRect uv) {
    amount = Clamp01(amount);
    if (vertical) {
        // Bottom to top unless reversed.
        float h = r.h * amount, vh = (uv.v1 - uv.v0) * amount;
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
        rel -= std::floor(rel);
        if (rel < amount) turns.push_back(rel);
    }
    std::sort(turns.begin(), turns.end());
    auto point = [&](float t, float& x, float& y) {
        float a = (startTurn + (clockwise ? t : -t)) * 2 * kPi;
        float dx = std::sin(a), dy = -std::cos(a);
        float s = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                           std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
        x = cx + dx * s, y = cy + dy * s;
    };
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
        if (i > 0) {
            indices_.insert(indices_.end(), {centre, prev, cur});
            draws_.back().indexCount += 3;
        }
        prev = cur;
    }
}

void UiBatcher::Text(ScreenRect r, const std::string& utf8, int pixelSize, Color c, TextAlign align,
                     FontAtlas& font, std::uint32_t atlasTexture, float lineSpacing) {
    if (utf8.empty() || c.a <= 0 || !font.loaded() || pixelSize <= 0) return;
    const std::vector<std::uint32_t> cps = DecodeUtf8(utf8);
    const std::vector<TextLine> lines = BreakLines(cps, r.w, pixelSize, font);
    auto advance = [&](std::size_t i) { return AdvanceAt(cps, i, pixelSize, font); };

    const float lineHeight = font.LineHeight(pixelSize) * lineSpacing;
    const float total = lineHeight * static_cast<float>(lines.size());
    const int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
    float y = row == 0 ? r.y : row == 1 ? r.y + (r.h - total) / 2 : r.y + r.h - total;
    Begin(atlasTexture);
    for (const TextLine& line : lines) {
        float x = col == 0 ? r.x : col == 1 ? r.x + (r.w - line.width) / 2 : r.x + r.w - line.width;
        // Whole pixels keep the glyphs sharp.
        x = std::round(x);
        const float baseline = std::round(y + font.Ascent(pixelSize));
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Glyph* gp = font.Get(cps[i], pixelSize);
            if (!gp) continue;
            const Glyph g = *gp;
            if (g.x1 > g.x0) {
                ScreenRect q{x + g.x0, baseline + g.y0, g.x1 - g.x0, g.y1 - g.y0};
                std::uint32_t a = Vertex(q.x, q.y, g.u0, g.v0, c), b = Vertex(q.x + q.w, q.y, g.u1, g.v0, c),
                              d = Vertex(q.x + q.w, q.y + q.h, g.u1, g.v1, c),
                              e = Vertex(q.x, q.y + q.h, g.u0, g.v1, c);
                indices_.insert(indices_.end(), {a, b, d, a, d, e});
                draws_.back().indexCount += 6;
            }
            x += advance(i);
        }
        y += lineHeight;
    }
}

}  // namespace engine::render
