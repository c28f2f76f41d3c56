/*
 * Draws a picker texture in the bottom-right corner and samples it while it is pressed. Awake
 * looks the texture up and caches its size, which OnGUI needs for placing the button and for
 * turning the pointer into a texel. When the lookup fails, displayPicker stays null and OnGUI
 * draws nothing.
 */
#include "gameplay/ColorPicker.h"

#include <cstdint>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Screen.h"
#include "engine/media/TextureLibrary.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Input.h"

using namespace engine;

namespace {
// The % operator keeps the sign of v, so a negative remainder is moved up by n: -3 with n 10 gives
// 7.
int Wrap(int v, int n) {
    int m = v % n;
    return m < 0 ? m + n : m;
}
}  // namespace

Color ColorPicker::GetPixel(const Texture& t, int x, int y) {
    // Four bytes per pixel are expected; an empty or short buffer yields transparent black instead
    // of a read past its end.
    if (t.width <= 0 || t.height <= 0 || t.pixels.size() < std::size_t(t.width) * std::size_t(t.height) * 4)
        return Color{0, 0, 0, 0};
    // Rows are stored top row first.
    std::uint32_t p = t.PixelAt(Wrap(x, t.width), t.height - 1 - Wrap(y, t.height));
    // The packed value holds red in the top byte and alpha in the lowest.
    return Color{float((p >> 24) & 0xff) / 255.0f, float((p >> 16) & 0xff) / 255.0f,
                 float((p >> 8) & 0xff) / 255.0f, float(p & 0xff) / 255.0f};
}

void ColorPicker::Awake() {
    displayPicker = TextureLibrary::Find(colorPicker.uri);
    if (!displayPicker) {
        if (!colorPicker.empty())
            Log::Warn("ui") << gameObject().Path() << ": no texture " << colorPicker.uri;
        return;
    }
    textureWidth = displayPicker->width;
    textureHeight = displayPicker->height;
    auto ramp = std::make_shared<Texture>();
    ramp->name = "saturation";
    ramp->width = 20;
    ramp->height = textureHeight;
    ramp->pixels.resize(std::size_t(ramp->width) * std::size_t(ramp->height) * 4);
    for (int j = 0; j < ramp->height; ++j) {  // j counts rows from the bottom
        // The divisor is the height, not the height less one, so a 256-row ramp runs from 0 at the
        // bottom to 254 at the top.
        auto grey = static_cast<std::uint8_t>(255.0f * float(j) / float(textureHeight) + 0.5f);
        std::size_t row = std::size_t(ramp->height - 1 - j);
        for (int i = 0; i < ramp->width; ++i) {
            std::uint8_t* px = &ramp->pixels[(row * std::size_t(ramp->width) + std::size_t(i)) * 4];
            px[0] = px[1] = px[2] = grey;
            px[3] = 255;
        }
    }
    saturationTexture = std::move(ramp);
}

void ColorPicker::OnGUI() {
    // Worked out on every call, even while hidden, so the corner follows a change of screen size.
    positionLeft = Screen::width - textureWidth;
    positionTop = Screen::height - textureHeight;
    if (!showPicker || !displayPicker) return;
    Rect button{float(positionLeft), float(positionTop), float(textureWidth), float(textureHeight)};
    if (GUI::RepeatButton(button, displayPicker)) {
        Vector3 pointer = Input::mousePosition();  // from the bottom-left
        int column = static_cast<int>(pointer.x) - positionLeft;
        // This comes to pointer.y - textureHeight, which is negative inside the button. With a
        // height of 200 and the pointer at y 50 it is -150, and GetPixel wraps that to row 50 from
        // the bottom.
        int row = static_cast<int>(pointer.y) + positionTop - Screen::height;
        setColor = lastSetColor = GetPixel(*displayPicker, column, row);
        clickDown = true;
    }
}

void ColorPicker::Register(Registry& r) {
    r.Class<ColorPicker>("ColorPicker")
        .Field("showPicker", &ColorPicker::showPicker)
        .Field("setColor", &ColorPicker::setColor)
        .Field("colorPicker", &ColorPicker::colorPicker)
        .Field("clickDown", &ColorPicker::clickDown)
        .Field("lastSetColor", &ColorPicker::lastSetColor)
        .Field("positionLeft", &ColorPicker::positionLeft)
        .Field("positionTop", &ColorPicker::positionTop)
        .Field("textureWidth", &ColorPicker::textureWidth)
        .Field("textureHeight", &ColorPicker::textureHeight)
        .Field("styleTexture", &ColorPicker::styleTexture);
}
