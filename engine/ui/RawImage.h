#pragma once
// A texture drawn as is: a downloaded picture, a video frame, or a camera's render target (the
// minimap). textureName names a runtime texture and wins over the texture asset when set.
#include <string>

#include "engine/Refs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace engine {

class Registry;

class RawImage : public Graphic {
public:
    AssetRef texture;         // "texture:name" among the assets
    std::string textureName;  // a runtime texture: a render target, a decoded download
    Rect uvRect{0, 0, 1, 1};  // the part of the texture shown, in texture units

    void SetTextureName(std::string n) { textureName = std::move(n); }

    const char* GraphicKind() const override { return "RawImage"; }
    static void Register(Registry& r);
};

}  // namespace engine
