/*
 * Finds the PageAnimHandler on the object in Settings_UI and plays its entry, or logs a warning
 * when either is absent.
 */
#include "ui/MenuPage.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "ui/PageAnimHandler.h"

using namespace engine;

void MenuPage::Start() {
    GameObject* page = Settings_UI.Get();
    PageAnimHandler* anim = page ? page->GetComponent<PageAnimHandler>() : nullptr;
    if (!anim) {
        Log::Warn("ui") << gameObject().Path() << ": MenuPage has no page with a PageAnimHandler to show";
        return;
    }
    // PageAnimHandler fills its list in Awake, so this call waits for Start.
    anim->Call_TweenIn();
}

void MenuPage::Register(Registry& r) {
    r.Class<MenuPage>("MenuPage").Field("Settings_UI", &MenuPage::Settings_UI);
}
