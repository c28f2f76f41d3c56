/*
 * Prepares an element's starting state in Awake, then plays it with the world's tweens. Awake
 * fills in defaults, records home in _val and shifts a sliding element away from it. CallStart
 * plays pop-in, pulse, fade and move, and leaves slides to Call, which brings the element home;
 * Reverse plays the way out. Fades report back to this component by method name, while slides
 * write the position through a small setter.
 */
#include "ui/MoveUIBase.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

void MoveUIBase::Awake() {
    Transform& t = transform();
    // Pop-in start scale: a local scale of 1 gives 0.5. A slide replaces it below with the home
    // coordinate.
    if (_val == 0) _val = t.localScale().x - 0.5f;
    if (addValue == 0) addValue = 1;
    if (alphaVal == 0 && alphaFade) alphaVal = 1;
    if (time == 0) time = 1;
    if (xDir) {
        // Home is saved before the shift: at x 3 with left set and addValue 2, _val is 3 and the
        // element waits at 1.
        Vector3 p = t.position();
        _val = p.x;
        p.x += left ? -static_cast<float>(addValue) : static_cast<float>(addValue);
        t.SetPosition(p);
    }
    if (yDir) {
        Vector3 p = t.position();
        _val = p.y;
        p.y += up ? static_cast<float>(addValue) : -static_cast<float>(addValue);
        t.SetPosition(p);
    }
    // Comes after the shifts, because a slide starts from the position the element has at the
    // call.
    if (directPlay) CallStart();
    if (IsText && alphaFade) {
        if (Text* text = GetComponent<Text>()) {
            text->color = _textColor;
            text->SetAlpha(0);
        }
    } else if (Image* img = GetComponent<Image>()) {
        _textColor = img->color;
    }
}

// Null when the component that IsText selects is not on this object; callers then start no fade.
Graphic* MoveUIBase::FadedGraphic() const {
    if (IsText) return GetComponent<Text>();
    return GetComponent<Image>();
}

void MoveUIBase::MoveAxis(int axis, float to, float withDelay) {
    ObjectRef self(&gameObject());
    Vector3 p = transform().position();
    gameObject()
        .world()
        .tweens()
        .Property(gameObject(), axis == 0 ? p.x : p.y, to, time,
                  [self, axis](float v) {
                      GameObject* go = self.Get();
                      if (!go) return;
                      // Reads the position afresh and changes one coordinate. Writing back the
                      // position from the start would undo whatever moved the other axis
                      // meanwhile.
                      Vector3 q = go->transform().position();
                      (axis == 0 ? q.x : q.y) = v;
                      go->transform().SetPosition(q);
                  })
        .SetDelay(withDelay)
        .SetLoop(loopType)
        .SetEase(effectType);
}

void MoveUIBase::CallStart() {
    TweenSystem& tweens = gameObject().world().tweens();
    // Read before the pop-in shrinks the element, since this is the scale the pop-in must end at.
    const Vector3 startScale = transform().localScale();
    if (popup) {
        transform().SetLocalScale({_val, _val, startScale.z});
        tweens.Scale(gameObject(), startScale, time).SetDelay(delay).SetLoop(loopType).SetEase(effectType);
    }
    if (scale) {
        // Goes to 0.5 below the starting x and y scale, so 1 becomes 0.5; z stays as it is.
        tweens.Scale(gameObject(), startScale + Vector3{-0.5f, -0.5f, 0}, time)
            .SetDelay(delay)
            .SetLoop(loopType)
            .SetEase(effectType);
    }
    // The fade lasts 0.1 s less than time, so 0.9 s for a time of 1. The method names passed here
    // are those registered as operations below, so a rename has to change both.
    if (alphaFade)
        if (Graphic* g = FadedGraphic())
            tweens.Value(*this, g->alpha(), alphaVal, time - 0.1f)
                .SetDelay(delay)
                .SetEase(effectType)
                .OnUpdate(IsText ? "TextFade" : "SpriteFade")
                .OnComplete(IsText ? "OnTextFadeComplete" : "OnSpriteFadeComplete");
    if (moveToPos)
        tweens.Move(gameObject(), _pos, time).SetDelay(delay).SetLoop(loopType).SetEase(effectType);
    // With alphaFade set, a slide stays at its offset until Call is run separately.
    if (!alphaFade) Call();
}

void MoveUIBase::Call() {
    if (xDir) MoveAxis(0, _val, delay);
    if (yDir) MoveAxis(1, _val, delay);
}

void MoveUIBase::Reverse() {
    // Measured from home, not from the current position, so repeated calls end at the same place:
    // home 3 with left set ends at 2.
    if (xDir) MoveAxis(0, left ? _val - 1 : _val + 1, revdelay);
    if (yDir) MoveAxis(1, up ? _val + 1 : _val - 1, revdelay);
    if (alphaFade)
        if (Graphic* g = FadedGraphic())
            gameObject()
                .world()
                .tweens()
                .Value(*this, g->alpha(), IsText ? 0.0f : _textColor.a, time)
                .SetDelay(revdelay)
                .SetEase(effectType)
                .OnUpdate(IsText ? "TextFade" : "SpriteFade")
                .OnComplete(IsText ? "OnTextFadeReverseComplete" : "OnSpriteFadeReverseComplete");
}

void MoveUIBase::CallWithReverse() {
    Call();
    // Counted from this call: with time 1 and no delay, the slide ends after 1 s and the way out
    // begins after 2 s.
    Invoke("Reverse", time + 1);
}

void MoveUIBase::TextFade(float v) {
    if (Text* t = GetComponent<Text>()) t->SetAlpha(v);
}
void MoveUIBase::SpriteFade(float v) {
    if (Image* img = GetComponent<Image>()) img->SetAlpha(v);
}
// Sets the end value outright, so the fade finishes on alphaVal exactly.
void MoveUIBase::OnTextFadeComplete() {
    TextFade(alphaVal);
}
void MoveUIBase::OnSpriteFadeComplete() {
    SpriteFade(alphaVal);
}
void MoveUIBase::OnTextFadeReverseComplete() {
    TextFade(0);
}
void MoveUIBase::OnSpriteFadeReverseComplete() {
    SpriteFade(0);
}

void MoveUIBase::Register(Registry& r) {
    r.Class<MoveUIBase>("MoveUIBase")
        .Field("xDir", &MoveUIBase::xDir)
        .Field("yDir", &MoveUIBase::yDir)
        .Field("left", &MoveUIBase::left)
        .Field("up", &MoveUIBase::up)
        .Field("scale", &MoveUIBase::scale)
        .Field("popup", &MoveUIBase::popup)
        .Field("directPlay", &MoveUIBase::directPlay)
        .Field("time", &MoveUIBase::time)
        .Field("delay", &MoveUIBase::delay)
        .Field("revdelay", &MoveUIBase::revdelay)
        .Field("alphaVal", &MoveUIBase::alphaVal)
        .Field("_val", &MoveUIBase::_val)
        .Field("effectType", &MoveUIBase::effectType)
        .Field("loopType", &MoveUIBase::loopType)
        .Field("addValue", &MoveUIBase::addValue)
        .Field("_pos", &MoveUIBase::_pos)
        .Field("alphaFade", &MoveUIBase::alphaFade)
        .Field("moveToPos", &MoveUIBase::moveToPos)
        .Field("IsText", &MoveUIBase::IsText)
        .Field("_textColor", &MoveUIBase::_textColor)
        .Operation("CallStart", &MoveUIBase::CallStart)
        .Operation("Call", &MoveUIBase::Call)
        .Operation("Reverse", &MoveUIBase::Reverse)
        .Operation("CallWithReverse", &MoveUIBase::CallWithReverse)
        .Operation("TextFade", &MoveUIBase::TextFade)
        .Operation("SpriteFade", &MoveUIBase::SpriteFade)
        .Operation("OnTextFadeComplete", &MoveUIBase::OnTextFadeComplete)
        .Operation("OnSpriteFadeComplete", &MoveUIBase::OnSpriteFadeComplete)
        .Operation("OnTextFadeReverseComplete", &MoveUIBase::OnTextFadeReverseComplete)
        .Operation("OnSpriteFadeReverseComplete", &MoveUIBase::OnSpriteFadeReverseComplete);
}
