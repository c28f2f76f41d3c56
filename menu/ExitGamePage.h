#pragma once
// The exit page: quit, stay, or open the promoted game's store page. While it is open the device's
// back button closes it: opening pushes one entry onto the back-button page stack and closing
// removes that same entry, whatever else was pushed after it.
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

// The back-button page stack as this page needs it. The program wires the native bridge's stack in;
// without a bridge there is none and closing only hides the page.
class BackButtonStack {
public:
    virtual ~BackButtonStack() = default;
    virtual bool IsTop(int entry) const = 0;
    virtual void Push(int entry, std::function<void()> onBack) = 0;
    virtual bool Remove(int entry) = 0;  // that entry only, wherever it is; false when absent
};

class ExitGamePage : public engine::Behaviour {
public:
    engine::Ref<engine::Image> exitTexture;
    int callMethod = 0;  // this page's entry on the stack; 0 none

    static inline BackButtonStack* stack = nullptr;
    // The promoted game's package: the configuration's "ExitGame.gamePackage".
    static std::string GamePackage();

    void OnEnable() override;
    void onExitPage();
    void cancleQuit();
    void openExitgameURL();

    static void Register(engine::Registry& r);

private:
    static inline int nextEntry_ = 0;
};
