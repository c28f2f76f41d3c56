/*
 * Registers the texture, its runtime name and the shown part for scene data, plus an operation for
 * changing the name.
 */
#include "engine/ui/RawImage.h"

#include "engine/Registry.h"

namespace engine {

void RawImage::Register(Registry& r) {
    r.Class<RawImage>("RawImage")
        .Base<Graphic>()
        .Field("texture", &RawImage::texture)
        .Field("textureName", &RawImage::textureName)
        .Field("uvRect", &RawImage::uvRect)
        .Operation("SetTextureName", &RawImage::SetTextureName);
}

}  // namespace engine
