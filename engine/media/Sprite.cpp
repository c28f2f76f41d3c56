/*
 * Builds sprites in two ways: Create checks the rectangle and border against the texture and
 * reports a readable error, while Whole takes the texture's full size unchecked.
 */
#include "engine/media/Sprite.h"

#include <utility>

#include "engine/Log.h"

namespace engine {

Result<Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, SpriteRect rect, Vector2 pivot,
                              SpriteBorder border) {
    if (!texture) return Fail("sprite: no texture");
    const std::string place = "sprite of " + (texture->name.empty() ? std::string("texture") : texture->name);
    // Width and height are tested as a negated > so that a NaN size fails as zero does. Touching
    // the edge is allowed: x 96 and width 32 fit a 128-pixel texture.
    if (!(rect.width > 0 && rect.height > 0) || rect.x < 0 || rect.y < 0 ||
        rect.x + rect.width > static_cast<float>(texture->width) ||
        rect.y + rect.height > static_cast<float>(texture->height)) {
        return Fail(place + ": rectangle " + FormatFloat(rect.x) + "," + FormatFloat(rect.y) + " " +
                    FormatFloat(rect.width) + "x" + FormatFloat(rect.height) + " is not inside " +
                    std::to_string(texture->width) + "x" + std::to_string(texture->height));
    }
    // Edges may meet but not overlap: left 10 and right 10 pass on a 20-wide rectangle, left 11
    // does not.
    if (!(border.left >= 0 && border.right >= 0 && border.bottom >= 0 && border.top >= 0) ||
        border.left + border.right > rect.width || border.bottom + border.top > rect.height) {
        return Fail(place + ": border " + FormatFloat(border.left) + "," + FormatFloat(border.bottom) + "," +
                    FormatFloat(border.right) + "," + FormatFloat(border.top) + " does not fit a " +
                    FormatFloat(rect.width) + "x" + FormatFloat(rect.height) + " rectangle");
    }
    Sprite sprite;
    sprite.texture_ = std::move(texture);
    sprite.rect_ = rect;
    sprite.pivot_ = pivot;
    sprite.border_ = border;
    return sprite;
}

Sprite Sprite::Whole(std::shared_ptr<const Texture> texture) {
    Sprite sprite;
    if (texture) {
        sprite.rect_ = {0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    }
    // Moved only after the size has been read, since the move leaves texture null. A null texture
    // gives a sprite that tests false.
    sprite.texture_ = std::move(texture);
    return sprite;
}

}  // namespace engine
