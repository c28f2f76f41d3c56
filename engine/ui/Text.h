#pragma once
// A line or block of text in its rectangle.
#include <string>

#include "engine/Refs.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Registry;

// Values as scene documents write them: rows top to bottom, columns left to right.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    AssetRef font;  // empty: the built-in font
    bool bestFit = false;
    // A drop shadow under the words (titles over the bright sky); alpha 0 draws none.
    Color shadowColor{0, 0, 0, 0};

    void SetText(std::string t) { text = std::move(t); }

    const char* GraphicKind() const override { return "Text"; }
    static void Register(Registry& r);
};

}  // namespace engine
