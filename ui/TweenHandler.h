#pragma once
// An element's entry animation and the matching exit: a slide in from off screen, a scale up, an alpha
// fade or an image fill. The page animator (PageAnimHandler) drives every TweenHandler of a page.
// Every time the element is enabled it goes back to its hidden start state, and a sliding element
// records its home position again then — unless it is still parked where its last enable put it (a
// page switched off and on before its slide ran), which keeps the home recorded before.
//
// Entry and exit tweens of one element run side by side when both are started; the one that ends
// last leaves its final value.
#include "engine/Component.h"
#include "engine/Easing.h"
#include "engine/Math.h"
#include "engine/Refs.h"
#include "engine/Tween.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Graphic;
class Image;
class Registry;
}  // namespace engine

class TweenHandler : public engine::Behaviour {
public:
    enum class e_EffectType { Slide = 0, Scale = 1, AlphaFade = 2, ImageFill = 3 };
    enum class e_SlideFrom { None = 0, Left = 1, Right = 2, Up = 3, Down = 4 };

    e_EffectType m_EffectType = e_EffectType::Slide;
    bool mb_WithAlphaFade = false;
    bool mb_isBG = false;
    e_SlideFrom m_SlideFrom = e_SlideFrom::None;
    engine::Ease effectType = engine::Ease::OutExpo;
    engine::LoopType loopType = engine::LoopType::None;
    // Left unset in a document, an element fades to fully opaque, fills completely, over 1 s.
    float mf_AlphaVal = 1;
    float mf_Time = 1;
    float mf_Delay = 0;
    float mf_FillVal = 1;
    bool mb_IsText = false;
    engine::Color mc_Originalcolor{1, 1, 1, 1};
    engine::Ref<engine::RectTransform> m_rect;
    engine::Vector2 mv_PosVec{0, 0};

    void OnEnable() override;

    void Call_Anim();
    void Reverse_Anim();
    void Set_InitialPos();

    void MoveToObj(float x, float y);
    void ChangeVal(float v);
    void TextFade(float v);
    void SpriteFade(float v);
    void OnTextFadeComplete();
    void OnSpriteFadeComplete();
    void OnTextFadeReverseComplete();
    void OnSpriteFadeReverseComplete();

    static void Register(engine::Registry& r);

    static constexpr float kOffScreen = 1500;  // canvas units; far enough for any reference resolution

private:
    engine::Graphic* FadedGraphic() const;  // the text (mb_IsText) or the image
    engine::Image* OwnImage() const;
    engine::Vector2 AnchoredPosition() const;
    engine::Vector2 ParkedAt(engine::Vector2 home) const;  // where a slide starts from
    bool homeRecorded_ = false;
    void SlideTo(engine::Vector2 to, float delay);
};
