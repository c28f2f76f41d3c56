/*
 * Animates the toast panel with two delayed tweens on its vertical position, both scheduled by a
 * single ShowToast call. Their ids are kept so that the next toast can cancel them. Awake decides
 * which panel lives on, and works on the parent so that the panel and its holder stay or go
 * together.
 */
#include "sdk/ToastPopupScript.h"

#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "sdk/PluginManager.h"

namespace sdk {

ToastPopupScript* ToastPopupScript::Instance = nullptr;

void ToastPopupScript::Register(engine::Registry& r) {
    r.Class<ToastPopupScript>("ToastPopupScript")
        .Field("rectTransform", &ToastPopupScript::rectTransform)
        .Operation("ShowToast", &ToastPopupScript::ShowToast)
        .Operation("hidetoast", &ToastPopupScript::hidetoast);
}

void ToastPopupScript::Awake() {
    engine::Transform* parent = transform().parent();
    // A panel without a parent is its own holder.
    engine::GameObject& holder = parent ? parent->gameObject() : gameObject();
    if (!Instance) {
        Instance = this;
        gameObject().world().DontDestroyOnLoad(&holder);
    } else if (Instance != this) {
        gameObject().world().Destroy(&holder);
    }
}

void ToastPopupScript::Start() {
    rectTransform = GetComponent<engine::RectTransform>();
}

void ToastPopupScript::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void ToastPopupScript::ShowToast() {
    PluginManager* facade = PluginManager::Instance;
    if (!facade || !facade->toastPopUp) return;
    // ShowToast can be called before Start has run, so the rectangle is looked up here if it is
    // still unset.
    if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
    if (!rectTransform) return;
    engine::TweenSystem& tweens = gameObject().world().tweens();
    tweens.Cancel(slideIn_);
    tweens.Cancel(slideOut_);
    // The tweens capture this reference and not the handler, so a step that runs after the
    // rectangle is gone does nothing.
    engine::Ref<engine::RectTransform> rect = rectTransform;
    auto setY = [rect](float y) {
        if (engine::RectTransform* r = rect.Get()) r->anchoredPosition.y = y;
    };
    // Starting from the present height lets a toast that interrupts another continue from there
    // without a jump.
    const float from = rectTransform->anchoredPosition.y;
    slideIn_ =
        tweens.Property(gameObject(), from, 250.0f, 0.5f, setY).SetDelay(0.5f).SetEase(engine::Ease::OutBack);
    // Starts where the slide in ends: by 2 s the panel has rested at 250 for a second.
    slideOut_ = tweens.Property(gameObject(), 250.0f, -250.0f, 0.5f, setY)
                    .SetDelay(2.0f)
                    .SetEase(engine::Ease::InBack);
}

void ToastPopupScript::hidetoast() {
    gameObject().SetActive(false);
}

}  // namespace sdk
