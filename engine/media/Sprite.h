#pragma once
// A rectangle of a texture with a pivot, as UI images and the promotion panels show pictures.
#include <memory>

#include "engine/Math.h"
#include "engine/Result.h"
#include "engine/media/Texture.h"

namespace engine {

// In texture pixels, origin at the texture's lower-left corner, y up.
struct SpriteRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const SpriteRect&) const = default;
};

// A sliced sprite's fixed edges in texture pixels: the corners keep their size, the edges stretch
// along one axis and the middle along both.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool operator==(const SpriteBorder&) const = default;
    bool Any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

class Sprite {
public:
    Sprite() = default;

    // The rectangle must lie inside the texture and have a positive size. The pivot is relative to
    // the rectangle: (0, 0) its lower-left corner, (1, 1) its upper-right.
    // A border, when given, must be non-negative and leave the rectangle's middle (l + r <= width).
    static Result<Sprite> Create(std::shared_ptr<const Texture> texture, SpriteRect rect, Vector2 pivot,
                                 SpriteBorder border = {});
    // The whole texture, pivot at the lower-left corner.
    static Sprite Whole(std::shared_ptr<const Texture> texture);

    const std::shared_ptr<const Texture>& GetTexture() const { return texture_; }
    SpriteRect Rect() const { return rect_; }
    Vector2 Pivot() const { return pivot_; }
    SpriteBorder Border() const { return border_; }
    explicit operator bool() const { return texture_ != nullptr; }

private:
    std::shared_ptr<const Texture> texture_;
    SpriteRect rect_;
    Vector2 pivot_;
    SpriteBorder border_;
};

}  // namespace engine
