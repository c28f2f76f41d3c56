#pragma once
// A colour picker for a vehicle showroom: the picker texture drawn in the screen's bottom-right
// corner as a repeat button; while it is held, the pixel under the pointer becomes setColor.
// Nothing in the game reads setColor yet; a showroom scene that wants it reads the field.
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Refs.h"
#include "engine/media/Texture.h"

namespace engine {
class Registry;
}

class ColorPicker : public engine::Behaviour {
public:
    bool showPicker = false;
    engine::Color setColor;
    engine::AssetRef colorPicker;  // "texture:name" in the TextureLibrary
    bool clickDown = false;
    engine::Color lastSetColor;
    std::shared_ptr<const engine::Texture> displayPicker;
    int positionLeft = 0, positionTop = 0, textureWidth = 0, textureHeight = 0;
    std::shared_ptr<const engine::Texture> saturationTexture;  // 20 wide, a grey ramp up from black
    engine::AssetRef styleTexture;

    void Awake() override;
    void OnGUI() override;

    // The pixel at column x, row y counted from the bottom, with the texture repeating both ways (so a
    // negative row wraps round to the top).
    static engine::Color GetPixel(const engine::Texture& t, int x, int y);

    static void Register(engine::Registry& r);
};
