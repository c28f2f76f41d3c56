/*
 * Passes a press on a star to the open rate page, taking the star's position from its object's
 * name, so renaming the object changes or breaks what it reports.
 */
#include "menu/OnClickRate.h"

#include <charconv>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/ui/Button.h"
#include "menu/RatePopUp_Velmora.h"

void OnClickRate::Start() {
    // The listener holds a reference instead of this, so a press after the star is gone does
    // nothing.
    engine::Ref<OnClickRate> self = this;
    if (engine::Button* b = button.Get())
        b->AddListener([self] {
            if (OnClickRate* star = self.Get()) star->Tapped();
        });
}

void OnClickRate::Tapped() {
    const std::string& name = gameObject().name();
    int index = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
    // The whole name must be a number: "3" passes, while "3a", an empty name and "5" are logged
    // and dropped.
    if (ec != std::errc() || end != name.data() + name.size() || index < 0 || index > 4) {
        engine::Log::Error("OnClickRate") << gameObject().Path() << ": a star is named 0 to 4";
        return;
    }
    if (RatePopUp_Velmora* page = RatePopUp_Velmora::Instance.Get()) page->StarTapped(index);
}

void OnClickRate::Register(engine::Registry& r) {
    r.Class<OnClickRate>("OnClickRate")
        .Field("button", &OnClickRate::button)
        .Operation("Tapped", &OnClickRate::Tapped);
}
