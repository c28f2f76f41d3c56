/*
 * Hides an element when it is enabled, then plays its entry or exit by handing tweens to the
 * world's tween system. Set_InitialPos records the home position or original colour that later
 * calls rely on, so it has to run before Call_Anim and Reverse_Anim. Slides report back through a
 * callback that calls MoveToObj, while fades and fills name their step and completion methods as
 * strings. mb_WithAlphaFade adds an image fade beside the main effect, and mb_isBG switches the
 * image itself on and off.
 */
#include "ui/TweenHandler.h"

#include <cstdio>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

// m_rect must be set first, because Set_InitialPos reads it to record and park a slide.
void TweenHandler::OnEnable() {
    m_rect = GetComponent<RectTransform>();
    Set_InitialPos();
}

Graphic* TweenHandler::FadedGraphic() const {
    if (mb_IsText) return GetComponent<Text>();
    return GetComponent<Image>();
}

Image* TweenHandler::OwnImage() const {
    return GetComponent<Image>();
}

// Only the axis of the slide is replaced. With home (40, -20), Left gives (-1500, -20) and Up
// gives (40, 1500); None gives home back, so the element stays in view.
Vector2 TweenHandler::ParkedAt(Vector2 home) const {
    switch (m_SlideFrom) {
        case e_SlideFrom::Left:
            return {-kOffScreen, home.y};
        case e_SlideFrom::Right:
            return {kOffScreen, home.y};
        case e_SlideFrom::Up:
            return {home.x, kOffScreen};
        case e_SlideFrom::Down:
            return {home.x, -kOffScreen};
        case e_SlideFrom::None:
            break;
    }
    return home;
}

Vector2 TweenHandler::AnchoredPosition() const {
    RectTransform* rt = m_rect.Get();
    return rt ? rt->anchoredPosition : Vector2{0, 0};
}

void TweenHandler::Set_InitialPos() {
    switch (m_EffectType) {
        case e_EffectType::Slide: {
            // Example: home (40, -20) sliding from Left parks at (-1500, -20). If the element is
            // enabled again there, the position equals ParkedAt(home) and (40, -20) is kept.
            // Recording the parked position instead would make the entry slide end off screen.
            RectTransform* rt = m_rect.Get();
            if (!rt) {
                Log::Warn("ui") << gameObject().Path()
                                << ": TweenHandler slides an element without a RectTransform";
                break;
            }
            // An element switched off and on again before its slide ran is still parked off screen:
            // its home is the one recorded before, not where it is parked.
            if (!(homeRecorded_ && rt->anchoredPosition == ParkedAt(mv_PosVec)))
                mv_PosVec = rt->anchoredPosition;
            homeRecorded_ = true;
            rt->anchoredPosition = ParkedAt(mv_PosVec);
            break;
        }
        case e_EffectType::Scale:
            transform().SetLocalScale({0, 0, 0});
            break;
        case e_EffectType::AlphaFade:
            if (Graphic* g = FadedGraphic()) {
                // The colour has to be read before the alpha is zeroed, since Reverse_Anim uses
                // its alpha as the target of an image fade.
                mc_Originalcolor = g->color;
                g->SetAlpha(0);
            }
            break;
        case e_EffectType::ImageFill:
            if (Image* img = OwnImage()) img->SetFillAmount(0);
            break;
    }
    if (mb_WithAlphaFade)
        if (Image* img = OwnImage()) {
            mc_Originalcolor = img->color;
            img->SetAlpha(0);
        }
    // The image stays disabled until Call_Anim enables it, so a delayed entry shows no background
    // while it waits to be started.
    if (mb_isBG)
        if (Image* img = OwnImage()) img->SetEnabled(false);
}

// Starts from wherever the element is at the moment of the call, not from its parked position. The
// callback holds a Ref and resolves it on every step, so a step that finds the component gone does
// nothing.
void TweenHandler::SlideTo(Vector2 to, float delay) {
    Ref<TweenHandler> self(this);
    gameObject()
        .world()
        .tweens()
        .Value(*this, AnchoredPosition(), to, mf_Time)
        .SetEase(effectType)
        .SetDelay(delay)
        .SetLoop(loopType)
        .OnUpdate([self](Vector2 v) {
            if (TweenHandler* t = self.Get()) t->MoveToObj(v.x, v.y);
        });
}

void TweenHandler::Call_Anim() {
    TweenSystem& tweens = gameObject().world().tweens();
    switch (m_EffectType) {
        case e_EffectType::Slide:
            // With None the element was never moved away from home, so there is nothing to play.
            if (m_SlideFrom != e_SlideFrom::None) SlideTo(mv_PosVec, mf_Delay);
            break;
        case e_EffectType::Scale:
            tweens.Scale(gameObject(), {1, 1, 1}, mf_Time)
                .SetDelay(mf_Delay)
                .SetLoop(loopType)
                .SetEase(effectType);
            break;
        case e_EffectType::AlphaFade:
            // The fade runs 0.1 s shorter than mf_Time, so with the default 1 s it takes 0.9 s.
            // Unlike the slide, scale and fill, it does not apply loopType.
            if (Graphic* g = FadedGraphic())
                tweens.Value(*this, g->alpha(), mf_AlphaVal, mf_Time - 0.1f)
                    .SetDelay(mf_Delay)
                    .SetEase(effectType)
                    .OnUpdate(mb_IsText ? "TextFade" : "SpriteFade")
                    .OnComplete(mb_IsText ? "OnTextFadeComplete" : "OnSpriteFadeComplete");
            break;
        case e_EffectType::ImageFill:
            // Starts from 0 whatever the current fill is, matching the state Set_InitialPos left.
            tweens.Value(*this, 0.0f, mf_FillVal, mf_Time)
                .SetDelay(mf_Delay)
                .SetLoop(loopType)
                .SetEase(effectType)
                .OnUpdate("ChangeVal");
            break;
    }
    // Runs beside the main effect with the same delay, and acts on the image even when mb_IsText
    // is set.
    if (mb_WithAlphaFade)
        if (Image* img = OwnImage())
            tweens.Value(*this, img->alpha(), mf_AlphaVal, mf_Time - 0.1f)
                .SetDelay(mf_Delay)
                .SetEase(effectType)
                .OnUpdate("SpriteFade")
                .OnComplete("OnSpriteFadeComplete");
    if (mb_isBG)
        if (Image* img = OwnImage()) img->SetEnabled(true);
}

// Exit animations never wait for a delay.
void TweenHandler::Reverse_Anim() {
    TweenSystem& tweens = gameObject().world().tweens();
    switch (m_EffectType) {
        case e_EffectType::Slide: {
            // The exit keeps the element's current position on the other axis rather than the
            // recorded home, so an exit begun in the middle of an entry leaves in a straight line.
            Vector2 p = AnchoredPosition();
            switch (m_SlideFrom) {
                case e_SlideFrom::Left:
                    SlideTo({-kOffScreen, p.y}, 0);
                    break;
                case e_SlideFrom::Right:
                    SlideTo({kOffScreen, p.y}, 0);
                    break;
                case e_SlideFrom::Up:
                    SlideTo({p.x, kOffScreen}, 0);
                    break;
                case e_SlideFrom::Down:
                    SlideTo({p.x, -kOffScreen}, 0);
                    break;
                case e_SlideFrom::None:
                    break;
            }
            break;
        }
        case e_EffectType::Scale:
            // Takes a fixed 0.1 s with linear easing, ignoring mf_Time and effectType. Z ends at 1
            // here, while the hidden start state has all three axes at 0.
            tweens.Scale(gameObject(), {0, 0, 1}, 0.1f).SetEase(Ease::Linear).SetLoop(loopType);
            break;
        case e_EffectType::AlphaFade:
            if (Graphic* g = FadedGraphic()) {
                // A text fades out; an image goes to the alpha recorded when it was hidden, and the
                // reverse-complete callback then clears it.
                float to = mb_IsText ? 0.0f : mc_Originalcolor.a;
                tweens.Value(*this, g->alpha(), to, mf_Time)
                    .SetEase(effectType)
                    .OnUpdate(mb_IsText ? "TextFade" : "SpriteFade")
                    .OnComplete(mb_IsText ? "OnTextFadeReverseComplete" : "OnSpriteFadeReverseComplete");
            }
            break;
        case e_EffectType::ImageFill:
            // Starts from mf_FillVal, not the current fill, so an exit begun before the entry has
            // finished first jumps to the full entry value.
            tweens.Value(*this, mf_FillVal, 0.0f, mf_Time)
                .SetEase(effectType)
                .SetLoop(loopType)
                .OnUpdate("ChangeVal");
            break;
    }
    // The alpha moves toward the recorded one, and only the completion callback brings it to 0.
    if (mb_WithAlphaFade)
        if (Image* img = OwnImage())
            tweens.Value(*this, img->alpha(), mc_Originalcolor.a, mf_Time)
                .SetEase(effectType)
                .OnUpdate("SpriteFade")
                .OnComplete("OnSpriteFadeReverseComplete");
    // Takes effect at once, not when the exit tweens end, so a background image disappears as soon
    // as the exit starts.
    if (mb_isBG)
        if (Image* img = OwnImage()) img->SetEnabled(false);
}

void TweenHandler::MoveToObj(float x, float y) {
    if (RectTransform* rt = m_rect.Get()) rt->anchoredPosition = {x, y};
}

void TweenHandler::ChangeVal(float v) {
    if (Image* img = OwnImage()) img->SetFillAmount(v);
}

void TweenHandler::TextFade(float v) {
    if (Text* t = GetComponent<Text>()) t->SetAlpha(v);
}

void TweenHandler::SpriteFade(float v) {
    if (Image* img = OwnImage()) img->SetAlpha(v);
}

// Completion sets the exact target alpha, whatever value the last step gave.
void TweenHandler::OnTextFadeComplete() {
    TextFade(mf_AlphaVal);
}
void TweenHandler::OnSpriteFadeComplete() {
    SpriteFade(mf_AlphaVal);
}
void TweenHandler::OnTextFadeReverseComplete() {
    TextFade(0);
}
// This is what finally hides an image after its exit, because the tween itself ends at the
// recorded alpha.
void TweenHandler::OnSpriteFadeReverseComplete() {
    SpriteFade(0);
}

// The tweens refer to ChangeVal, the fade steps and the completion methods by these operation
// names, so a rename here must also be made in Call_Anim and Reverse_Anim.
void TweenHandler::Register(Registry& r) {
    r.Class<TweenHandler>("TweenHandler")
        .Field("m_EffectType", &TweenHandler::m_EffectType)
        .Field("mb_WithAlphaFade", &TweenHandler::mb_WithAlphaFade)
        .Field("mb_isBG", &TweenHandler::mb_isBG)
        .Field("m_SlideFrom", &TweenHandler::m_SlideFrom)
        .Field("effectType", &TweenHandler::effectType)
        .Field("loopType", &TweenHandler::loopType)
        .Field("mf_AlphaVal", &TweenHandler::mf_AlphaVal)
        .Field("mf_Time", &TweenHandler::mf_Time)
        .Field("mf_Delay", &TweenHandler::mf_Delay)
        .Field("mf_FillVal", &TweenHandler::mf_FillVal)
        .Field("mb_IsText", &TweenHandler::mb_IsText)
        .Field("mc_Originalcolor", &TweenHandler::mc_Originalcolor)
        .Field("m_rect", &TweenHandler::m_rect)
        .Field("mv_PosVec", &TweenHandler::mv_PosVec)
        .Operation("Call_Anim", &TweenHandler::Call_Anim)
        .Operation("Reverse_Anim", &TweenHandler::Reverse_Anim)
        .Operation("Set_InitialPos", &TweenHandler::Set_InitialPos)
        .Operation("MoveToObj", &TweenHandler::MoveToObj)
        .Operation("ChangeVal", &TweenHandler::ChangeVal)
        .Operation("TextFade", &TweenHandler::TextFade)
        .Operation("SpriteFade", &TweenHandler::SpriteFade)
        .Operation("OnTextFadeComplete", &TweenHandler::OnTextFadeComplete)
        .Operation("OnSpriteFadeComplete", &TweenHandler::OnSpriteFadeComplete)
        .Operation("OnTextFadeReverseComplete", &TweenHandler::OnTextFadeReverseComplete)
        .Operation("OnSpriteFadeReverseComplete", &TweenHandler::OnSpriteFadeReverseComplete);
}
