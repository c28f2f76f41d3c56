#pragma once
// Where a label's text lands on screen, laid out as the window draws it (the canvas's scale, best fit,
// wrapping at spaces, the alignment in its rectangle): what a check that every label's text lies
// inside its element measures.
#include "engine/ui/Rect.h"

namespace engine {

class Text;

struct TextBounds {
    Rect text;          // the ink of its glyphs, screen pixels from the top left
    int pixelSize = 0;  // the size drawn
    bool fits = true;   // inside the element's rectangle (a pixel's give)
};

// `element` is the label's screen rectangle (RectTransform::ScreenRectOf).
TextBounds LaidOutText(const Text& label, const Rect& element);

}  // namespace engine
