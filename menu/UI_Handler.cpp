/*
 * Switches the menu between its listed pages by scale, with or without animations. Enable_UIObj
 * hides the whole list and then brings in one page, while ShowOnly sets the scales alone. Shown
 * reads the answer back from the scales, so no separate record of the current page has to be kept
 * in step.
 */
#include "menu/UI_Handler.h"

#include "engine/Registry.h"
#include "engine/Transform.h"
#include "menu/MenuCommon.h"

using engine::GameObject;
using engine::Vector3;

void UI_Handler::Awake() {
    _instance = this;
}

void UI_Handler::OnDestroy() {
    if (_instance.Get() == this) _instance = {};
}

void UI_Handler::Enable_UIObj(int ID) {
    // The chosen page is hidden along with the rest, so choosing the page already shown runs its
    // entry animation again.
    for (const engine::ObjectRef& page : mg_UIObjs) {
        menu::TweenOut(page);
        if (GameObject* go = page.Get()) go->transform().SetLocalScale(Vector3::Zero());
    }
    if (ID < 0 || ID >= static_cast<int>(mg_UIObjs.size())) return;
    const engine::ObjectRef& shown = mg_UIObjs[static_cast<std::size_t>(ID)];
    if (GameObject* go = shown.Get()) go->transform().SetLocalScale(Vector3::One());
    menu::TweenIn(shown);
}

void UI_Handler::ShowOnly(int ID) {
    for (std::size_t i = 0; i < mg_UIObjs.size(); ++i)
        if (GameObject* go = mg_UIObjs[i].Get())
            go->transform().SetLocalScale(static_cast<int>(i) == ID ? Vector3::One() : Vector3::Zero());
}

int UI_Handler::Shown() const {
    // An x scale above 0 is enough, so a page at 0.5 in mid-animation is found too.
    for (std::size_t i = 0; i < mg_UIObjs.size(); ++i)
        if (GameObject* go = mg_UIObjs[i].Get(); go && go->transform().localScale().x > 0)
            return static_cast<int>(i);
    return -1;
}

void UI_Handler::Register(engine::Registry& r) {
    r.Class<UI_Handler>("UI_Handler")
        .Field("mg_UIObjs", &UI_Handler::mg_UIObjs)
        .Property<int>("shownPage", &UI_Handler::Shown, &UI_Handler::SetShown)
        .Operation("Enable_UIObj", &UI_Handler::Enable_UIObj)
        .Operation("ShowOnly", &UI_Handler::ShowOnly);
    r.Static("UI_Handler._instance", &_instance);
}
