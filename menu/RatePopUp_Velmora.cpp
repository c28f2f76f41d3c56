/*
 * Runs one visit to the rate page, from a clean state in OnEnable to one of three ways out. A star
 * press arrives through StarTapped, which picks the button to offer and lights the stars. The
 * exits switch off the object they are given and report to the facade; when that object is the
 * page, OnDisable also takes its entry off the back stack.
 */
#include "menu/RatePopUp_Velmora.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "menu/MenuCommon.h"
#include "menu/RateConfig.h"
#include "services/GameDataHandler.h"
#include "services/StackManager.h"
#include "ui/LanguageHandler.h"

namespace {

// Changes nothing when there is no player record. Once set, the flag makes RatePopHandler::IsDue
// answer false.
void MarkRated() {
    if (services::GameDataHandler* data = services::GameDataHandler::Instance; data && data->GameData)
        data->GameData->isRated = true;
}

void Deactivate(engine::GameObject* obj) {
    if (obj) obj->SetActive(false);
}

}  // namespace

void RatePopUp_Velmora::Awake() {
    Instance = this;
}

void RatePopUp_Velmora::OnDestroy() {
    if (Instance.Get() == this) Instance = {};
}

void RatePopUp_Velmora::OnEnable() {
    std::optional<engine::Json> rate = RateConfig::Section();
    // Without a configuration section the "later" button stays hidden, though the back key can
    // still close the page.
    menu::SetActive(LaterButton, rate && rate->value("isNotNowButton", false));
    menu::SetActive(RateButton, false);
    menu::SetActive(ThankYouButton, false);
    LightStars(0);
    selectedStars = 0;
    // While the page is open the back key closes it, as "later" does.
    services::StackManager* stack = services::StackManager::OfBridge();
    // An entry already on top is kept, so enabling again does not stack a second one.
    if (!stack || stack->IsTop(backEntry_)) return;
    engine::Ref<RatePopUp_Velmora> self = this;
    // The returned id is kept so that OnDisable can remove this very entry, even if others lie
    // above it.
    backEntry_ = stack->Push([self] {
        if (RatePopUp_Velmora* page = self.Get()) page->CloseButton(&page->gameObject());
    });
}

void RatePopUp_Velmora::OnDisable() {
    if (services::StackManager* stack = services::StackManager::OfBridge()) stack->Remove(backEntry_);
    backEntry_ = 0;
}

void RatePopUp_Velmora::LightStars(int count) {
    for (std::size_t i = 0; i < Stars.size(); ++i)
        if (engine::GameObject* star = Stars[i].Get())
            if (engine::Transform* lit = star->transform().GetChild(0))
                lit->gameObject().SetActive(static_cast<int>(i) < count);
}

void RatePopUp_Velmora::StarTapped(int starIndex) {
    // Index 2 becomes three stars and offers thank-you; index 3 becomes four and offers the rate
    // button. Another tap simply replaces the choice.
    selectedStars = starIndex + 1;
    if (selectedStars < 4)
        EnableThankYou();
    else
        EnableRate();
    LightStars(selectedStars);
}

void RatePopUp_Velmora::EnableRate() {
    // Each of the two Enable methods hides the other's button first, so both are never left
    // showing together.
    menu::SetActive(ThankYouButton, false);
    menu::SetActive(RateButton, true);
}

void RatePopUp_Velmora::EnableThankYou() {
    menu::SetActive(RateButton, false);
    menu::SetActive(ThankYouButton, true);
}

void RatePopUp_Velmora::RateButtonClicked(engine::GameObject* obj) {
    Deactivate(obj);
    MarkRated();
    menu::Facade(*this).SetReachedPage(std::string("New_RatePop_Rate_Button_Clicked"));
    menu::Facade(*this).RateUS();
}

void RatePopUp_Velmora::ThankYouButtonClicked(engine::GameObject* obj) {
    Deactivate(obj);
    MarkRated();
    menu::Facade(*this).ShowToast(LanguageHandler::Translate("Thank You for Your Feedback"));
    menu::Facade(*this).SetReachedPage(std::string("New_RatePop_Thankyou_Button_Clicked"));
}

void RatePopUp_Velmora::CloseButton(engine::GameObject* obj) {
    // The back key passes the page's own object here. isRated is left alone, so a later listed
    // level can offer the page again.
    Deactivate(obj);
    menu::Facade(*this).SetReachedPage(std::string("New_RatePop_later_Button_Clicked"));
}

void RatePopUp_Velmora::Register(engine::Registry& r) {
    r.Class<RatePopUp_Velmora>("RatePopUp_Velmora")
        .Field("selectedStars", &RatePopUp_Velmora::selectedStars)
        .Field("Stars", &RatePopUp_Velmora::Stars)
        .Field("RateButton", &RatePopUp_Velmora::RateButton)
        .Field("ThankYouButton", &RatePopUp_Velmora::ThankYouButton)
        .Field("LaterButton", &RatePopUp_Velmora::LaterButton)
        .Operation("RateButtonClicked", &RatePopUp_Velmora::RateButtonClicked)
        .Operation("ThankYouButtonClicked", &RatePopUp_Velmora::ThankYouButtonClicked)
        .Operation("CloseButton", &RatePopUp_Velmora::CloseButton)
        .Operation("EnableRate", &RatePopUp_Velmora::EnableRate)
        .Operation("EnableThankYou", &RatePopUp_Velmora::EnableThankYou);
    r.Static("RatePopUp_Velmora.Instance", &Instance);
}
