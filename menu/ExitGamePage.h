#pragma once
// The exit page: quit, stay, or open the promoted game's store page. While it is open the device's
// back button closes it: opening pushes one entry onto the native bridge's page stack and closing
// removes that same entry, whatever else was pushed after it. Without a bridge closing only hides it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
class Image;
}  // namespace engine

class ExitGamePage : public engine::Behaviour {
public:
    engine::Ref<engine::Image> exitTexture;
    int callMethod = 0;  // this page's entry on the native bridge's page stack; 0 none

    // The promoted game's package: the configuration's "ExitGame.gamePackage".
    static std::string GamePackage();

    // Shows the facade's promotional picture, or hides the picture's object while there is none.
    void ShowExitTexture();
    void OnEnable() override;
    // However the page closes, its own entry leaves the stack with it.
    void OnDisable() override;
    void onExitPage();
    void cancleQuit();
    void openExitgameURL();

    static void Register(engine::Registry& r);
};
