/*
 * Measures where a label's glyphs land on screen and whether they stay inside its element. The
 * font size is scaled by the root canvas, optionally refitted, and given to the shared text
 * layout. The glyph boxes that come back are merged into one rectangle relative to the element,
 * then shifted to screen pixels and compared with it.
 */
#include "engine/ui/TextBounds.h"

#include <algorithm>
#include <cmath>

#include <hb.h>
#include "engine/GameObject.h"

#include "engine/text/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// The outermost canvas above the label: its scale is the one the window draws the label at.
const Canvas* RootCanvas(const GameObject& go) {
    const Canvas* root = nullptr;
    // No break at the first canvas found: the last match on the way up is the outermost.
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

}  // namespace

TextBounds LaidOutText(const Text& label, const Rect& element) {
    TextBounds out;
    out.text = {element.x, element.y, 0, 0};
    // Empty text keeps a zero-sized box at the element's corner, pixelSize 0 and fits true.
    if (label.text.empty()) return out;
    const Canvas* canvas = RootCanvas(label.gameObject());
    const float scale = canvas ? RectTransform::ScaleFactor(*canvas) : 1.0f;
    text::TextStyle style;
    std::string_view face = label.font.uri;
    if (face.substr(0, 5) == "font:") face.remove_prefix(5);
    style.face = face.empty() ? text::FontLibrary::Instance().defaultFace() : std::string(face);
    int size = static_cast<int>(std::lround(static_cast<float>(label.fontSize) * scale));
    text::TextLayout& layout = text::TextLayout::Instance();
    // Best fit replaces the scaled size, so it must run before the style takes its pixelSize.
    if (label.bestFit) size = layout.FitSize(label.text, style, size, element.width, element.height);
    const int align = std::clamp(static_cast<int>(label.alignment), 0, 8);
    style.pixelSize = size;
    // The nine anchors run row by row: MiddleRight is 5, giving column 2 and row 1.
    style.column = align % 3;
    style.row = align / 3;
    const text::TextLayoutResult& l = layout.Layout(label.text, style, element.width, element.height);
    out.pixelSize = size;
    if (l.glyphs.empty()) return out;
    // The ink of the glyphs as drawn, not the lines' boxes: a font's ascender leaves room for accents
    // that digits and most words never reach.
    float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
    for (const text::PlacedGlyph& g : l.glyphs) {
        // Without a face there are no extents to read, so the advance and line metrics stand in.
        float x0 = g.x, x1 = g.x + g.advance, y0 = g.y - l.ascent, y1 = g.y + l.descent;
        if (g.face) {
            hb_glyph_extents_t ext{};
            if (!hb_font_get_glyph_extents(g.face->hbFont(), g.glyph, &ext)) continue;
            if (ext.width == 0 || ext.height == 0) continue;  // a space
            const float k = static_cast<float>(size) / static_cast<float>(g.face->unitsPerEm());
            x0 = g.x + static_cast<float>(ext.x_bearing) * k;
            x1 = x0 + static_cast<float>(ext.width) * k;
            y0 = g.y - static_cast<float>(ext.y_bearing) * k;
            // HarfBuzz measures y upwards and gives a negative height, so subtracting it moves
            // down the screen. At size 20 with 1000 units per em, bearing 700 and height -700 span
            // g.y - 14 to g.y.
            y1 = y0 - static_cast<float>(ext.height) * k;
        }
        left = std::min(left, x0), right = std::max(right, x1);
        top = std::min(top, y0), bottom = std::max(bottom, y1);
    }
    // The starting extremes are still crossed when no glyph had ink.
    if (left > right) return out;  // nothing but spaces
    out.text = {element.x + left, element.y + top, right - left, bottom - top};
    const float give = 1.0f;  // the window rounds each glyph to whole pixels
    out.fits = out.text.x >= element.x - give && out.text.y >= element.y - give &&
               out.text.x + out.text.width <= element.x + element.width + give &&
               out.text.y + out.text.height <= element.y + element.height + give;
    return out;
}

}  // namespace engine
