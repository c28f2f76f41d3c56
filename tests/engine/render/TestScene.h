#pragma once
// The picture the window tests look for, built in code: a red box at the centre of the main camera's
// view, a minimap camera drawing a blue slab into the render target "Minimap", and a canvas scaled
// from 1280×720 with a green image in the top-left corner, a text at the bottom right, a quarter
// radial fill, a sprite from the texture library, two buttons and the minimap's RawImage. Rects are screen
// pixels at 1280×720.
#include "engine/ui/Button.h"
#include "engine/ui/Rect.h"
#include "tests/support/TestWorld.h"

namespace engine::testing {

struct TestScene {
    TestWorld world;
    Button* button = nullptr;
    Button* otherButton = nullptr;
    int clicks = 0, otherClicks = 0;

    static constexpr Rect kCorner{20, 20, 160, 90};
    static constexpr Rect kText{860, 640, 400, 60};
    static constexpr Rect kButton{540, 620, 200, 60};
    static constexpr Rect kOtherButton{840, 520, 200, 60};
    static constexpr Rect kMinimap{1060, 20, 200, 200};
    static constexpr Rect kTimer{20, 600, 100, 100};
    static constexpr Rect kSprite{220, 20, 80, 40};  // "sprite:tile": left half red, right half blue

    TestScene();
};

}  // namespace engine::testing
