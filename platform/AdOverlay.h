#pragma once
// The test ad on screen: a canvas above everything else that covers the window while a full-screen ad
// shows, catching every pointer press, with the ad's kind and unit, a rewarded video's countdown and a
// close button. Built from engine widgets, so the driver's click and the window's pointer both reach it.
#include <functional>
#include <string>

#include "platform/AdSdkStandIn.h"

namespace engine {
class World;
class GameObject;
class Text;
}  // namespace engine

namespace platform {

class AdOverlay {
public:
    static constexpr const char* kPath = "/AdTestOverlay";
    static constexpr const char* kClosePath = "/AdTestOverlay/Panel/Btn_CloseAd";

    // The overlay of `world`, built at the first show and kept across scene loads; the close button
    // calls `onClose`.
    AdOverlay(engine::World& world, std::function<void()> onClose);

    void Open(const AdShowing& showing);
    void Update(const AdShowing& showing, double secondsLeft);  // a rewarded video's countdown
    void Close();

private:
    void Build();
    engine::World& world_;
    std::function<void()> onClose_;
    engine::GameObject* root_ = nullptr;
    engine::Text* title_ = nullptr;
    engine::Text* detail_ = nullptr;
    engine::Text* countdown_ = nullptr;
    engine::Text* closeLabel_ = nullptr;
};

}  // namespace platform
