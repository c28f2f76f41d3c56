#pragma once
// The device's back key — Escape in a window, the driver's {"cmd":"key","key":"escape"} — reaches one
// entry point, PressBack. The page stack's owner takes it over by setting backHandler; until then the
// fallback closes what is on top today: the exit page, a menu page (back to the main menu), the pause
// page or the help page; on the main menu it opens the exit page, while riding it pauses.
#include <functional>

namespace engine {
class World;
}

namespace herorider {

// Answers true when it handled the key; false lets the fallback act.
inline std::function<bool(engine::World&)> backHandler;

void PressBack(engine::World& world);
// A frame hook, after input, that presses back once for each press of Escape.
void InstallBackKey(engine::World& world);

}  // namespace herorider
