#pragma once
// The device's back key — Escape in a window, the driver's {"cmd":"key","key":"escape"} or "back" —
// reaches one entry point, PressBack, once per press:
//   0. the social network's login page, while a login asks the player: the key cancels that login;
//   1. the native bridge: an open native dialog keeps it (a cancelable one answers "no"), a shown web view
//      closes, then the top page of the page stack closes (the exit page, the rate page, the language
//      board, the more-games slider);
//   2. the game's own pages not on that stack: a menu page goes back to the main menu; on the main menu
//      with nothing open the exit page opens (a due daily bonus is claimed, not dismissed); riding or
//      walking the pause page opens, and the pause or help page closes;
//   3. nothing of the game to close (a level's end page, the loading page, the start-up scene): the
//      bridge's exit flow, by default the exit dialog, which freezes game time until it is answered.
// So a press acts once: the bridge never reads Escape itself.
namespace engine {
class World;
}

namespace herorider {

void PressBack();
// A frame hook, after input, that presses back once for each press of Escape.
void InstallBackKey(engine::World& world);

}  // namespace herorider
