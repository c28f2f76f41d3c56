#pragma once
// Loading-page elements and other decorations: an offset slide back into place, a pop-in, a pulsing
// scale, an alpha fade or a move to a fixed point. The home position is taken once, when the
// component is created; the exit offset is always 1 world unit, whatever addValue is.
#include "engine/Component.h"
#include "engine/Easing.h"
#include "engine/Math.h"
#include "engine/Tween.h"

namespace engine {
class Graphic;
class Registry;
}  // namespace engine

class MoveUIBase : public engine::Behaviour {
public:
    bool xDir = false, yDir = false;
    bool left = false, up = false;
    bool scale = false;
    bool popup = false;
    bool directPlay = false;
    float time = 0;  // seconds; 0 means 1
    float delay = 0;
    float revdelay = 0;
    float alphaVal = 0;  // 0 means 1 when alphaFade is set
    // The home x or y of a sliding element, otherwise the pop-in start scale.
    float _val = 0;
    engine::Ease effectType = engine::Ease::OutExpo;
    engine::LoopType loopType = engine::LoopType::None;
    int addValue = 0;  // world units; 0 means 1
    engine::Vector3 _pos;
    bool alphaFade = false;
    bool moveToPos = false;
    bool IsText = false;
    engine::Color _textColor{1, 1, 1, 1};

    void Awake() override;

    void CallStart();
    void Call();
    void Reverse();
    void CallWithReverse();

    void TextFade(float v);
    void SpriteFade(float v);
    void OnTextFadeComplete();
    void OnSpriteFadeComplete();
    void OnTextFadeReverseComplete();
    void OnSpriteFadeReverseComplete();

    static void Register(engine::Registry& r);

private:
    engine::Graphic* FadedGraphic() const;
    // A tween of one world coordinate (0 x, 1 y) from where the element is now.
    void MoveAxis(int axis, float to, float withDelay);
};
