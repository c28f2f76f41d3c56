#pragma once
// The immediate-mode interface pass (OnGUI): controls are drawn and answered in the same call. Only
// what the game uses is here. Rectangles are screen pixels, origin top-left, y down. Each pass's draws
// are collected for the renderer; a pass in a new frame starts a new list.
#include <memory>
#include <vector>

#include "engine/media/Texture.h"
#include "engine/ui/Rect.h"

namespace engine {

struct GuiDraw {
    Rect rect;
    std::shared_ptr<const Texture> texture;
};

class GUI {
public:
    // A button showing the texture; true on every pass while the primary pointer is held over it.
    static bool RepeatButton(Rect rect, std::shared_ptr<const Texture> texture);
    // What the latest pass drew, in order.
    static const std::vector<GuiDraw>& Draws();
    static void Reset();
};

}  // namespace engine
