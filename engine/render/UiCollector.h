#pragma once
// Turns the World's canvases into the frame's UI batch: every visible widget in drawing order (the
// event system hit-tests the same list), tinted by its selectable's state, then open dropdown lists
// above everything.
#include "engine/render/GlBackend.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/UiBatcher.h"

namespace engine {
class World;
class Graphic;
}  // namespace engine

namespace engine::render {

// Selectable tints, as a designer expects them: pressed darkens, disabled darkens and fades.
inline constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1};
inline constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

class UiCollector {
public:
    void Collect(World& world, UiBatcher& ui, GlyphAtlas& font, GlBackend& gl);
};

}  // namespace engine::render
