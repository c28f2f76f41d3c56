#pragma once
// The rate page: five stars; four or five offer the rate button (the store page), one to three the
// thank-you button. Either marks the player as having rated.
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
}

class RatePopUp_Velmora : public engine::Behaviour {
public:
    int selectedStars = 0;
    std::vector<engine::ObjectRef> Stars;  // child 0 of each: the lit-star picture
    static inline engine::Ref<RatePopUp_Velmora> Instance;
    engine::ObjectRef RateButton;
    engine::ObjectRef ThankYouButton;
    engine::ObjectRef LaterButton;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void StarTapped(int starIndex);  // 0-based, from the star's object name
    void RateButtonClicked(engine::GameObject* obj);
    void ThankYouButtonClicked(engine::GameObject* obj);
    void CloseButton(engine::GameObject* obj);
    void EnableRate();
    void EnableThankYou();

    static void Register(engine::Registry& r);

private:
    void LightStars(int count);
    int backEntry_ = 0;  // this page's entry on the back-button page stack; 0 none
};
