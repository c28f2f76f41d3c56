/*
 * Records each control's rectangle and texture in a shared list while answering at once from
 * Input's current pointer state, so Input must have advanced for the frame before controls are
 * called.
 */
#include "engine/ui/GUI.h"

#include <cstdint>

#include "engine/Time.h"
#include "engine/ui/Input.h"

namespace engine {
namespace {
std::vector<GuiDraw> draws;
std::int64_t drawsFrame = -1;

void Draw(Rect rect, std::shared_ptr<const Texture> texture) {
    // The first draw of a new frame drops the old list; until then Draws still returns the earlier
    // frame's items.
    if (drawsFrame != Time::frameCount) {
        draws.clear();
        drawsFrame = Time::frameCount;
    }
    draws.push_back({rect, std::move(texture)});
}
}  // namespace

bool GUI::RepeatButton(Rect rect, std::shared_ptr<const Texture> texture) {
    Draw(rect, std::move(texture));
    return Input::GetMouseButton(0) && rect.Contains(Input::pointerPosition());
}

const std::vector<GuiDraw>& GUI::Draws() {
    return draws;
}

void GUI::Reset() {
    draws.clear();
    drawsFrame = -1;
}

}  // namespace engine
