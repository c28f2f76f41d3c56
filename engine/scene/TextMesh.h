#pragma once
// Text placed in the world at its object's transform, facing the camera, drawn by the same text layer
// as the UI. Its height on screen follows its distance: one line is characterSize world units tall.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Refs.h"
#include "engine/ui/Text.h"

namespace engine {

class Registry;

class TextMesh : public Behaviour {
public:
    std::string text;
    float characterSize = 1;  // world units per line
    TextAnchor anchor = TextAnchor::MiddleCenter;
    Color color{1, 1, 1, 1};
    AssetRef font;  // "font:FaceName"; empty: the text layer's default face

    void SetText(std::string t) { text = std::move(t); }
    static void Register(Registry& r);
};

}  // namespace engine
