/*
 * Tweens the alpha of the object's Text or Image from its present value to AlphaValue. AlphFade
 * starts the tween, whose steps call TextFade or SpriteFade and whose end calls the matching
 * completion method, with IsText choosing the pair.
 */
#include "ui/AlphaFadeScript.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

void AlphaFadeScript::Start() {
    if (IsOnStart) AlphFade();
}

void AlphaFadeScript::OnDestroy() {
    // A newer script may have taken Instance over, so only the current holder clears it.
    if (Instance == this) Instance = nullptr;
}

void AlphaFadeScript::AlphFade() {
    Graphic* g =
        IsText ? static_cast<Graphic*>(GetComponent<Text>()) : static_cast<Graphic*>(GetComponent<Image>());
    // Without the component IsText asks for, no tween starts and no completion runs, so the object
    // is not hidden either.
    if (!g) return;
    gameObject()
        .world()
        .tweens()
        .Value(*this, g->alpha(), AlphaValue, TimeInSec)
        .SetDelay(Delay)
        .SetEase(Ease::Linear)
        .OnUpdate(IsText ? "TextFade" : "SpriteFade")
        .OnComplete(IsText ? "OnTextFadeComplete" : "OnSpriteFadeComplete");
}

void AlphaFadeScript::TextFade(float v) {
    if (Text* t = GetComponent<Text>()) t->SetAlpha(v);
}
void AlphaFadeScript::SpriteFade(float v) {
    if (Image* img = GetComponent<Image>()) img->SetAlpha(v);
}
void AlphaFadeScript::OnTextFadeComplete() {
    TextFade(AlphaValue);
}
// Sets the exact target at the end; hiding applies to image fades only.
void AlphaFadeScript::OnSpriteFadeComplete() {
    if (IsNeedImageFalse) gameObject().SetActive(false);
    SpriteFade(AlphaValue);
}

// The tween finds its callbacks by these operation names, so a rename must change both places.
void AlphaFadeScript::Register(Registry& r) {
    r.Class<AlphaFadeScript>("AlphaFadeScript")
        .Field("IsText", &AlphaFadeScript::IsText)
        .Field("AlphaValue", &AlphaFadeScript::AlphaValue)
        .Field("TimeInSec", &AlphaFadeScript::TimeInSec)
        .Field("Delay", &AlphaFadeScript::Delay)
        .Field("IsOnStart", &AlphaFadeScript::IsOnStart)
        .Field("IsNeedImageFalse", &AlphaFadeScript::IsNeedImageFalse)
        .Operation("AlphFade", &AlphaFadeScript::AlphFade)
        .Operation("TextFade", &AlphaFadeScript::TextFade)
        .Operation("SpriteFade", &AlphaFadeScript::SpriteFade)
        .Operation("OnTextFadeComplete", &AlphaFadeScript::OnTextFadeComplete)
        .Operation("OnSpriteFadeComplete", &AlphaFadeScript::OnSpriteFadeComplete);
}
