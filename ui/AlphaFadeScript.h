#pragma once
// Fades a text or an image to a target alpha, once: when it starts (IsOnStart) or on request.
#include "engine/Component.h"

namespace engine {
class Graphic;
class Registry;
}  // namespace engine

class AlphaFadeScript : public engine::Behaviour {
public:
    static inline AlphaFadeScript* Instance = nullptr;  // the last one created

    bool IsText = false;
    float AlphaValue = 1;
    float TimeInSec = 1;
    float Delay = 0;
    bool IsOnStart = false;
    bool IsNeedImageFalse = false;  // hide the object when an image fade ends

    void Awake() override { Instance = this; }
    void Start() override;
    void OnDestroy() override;

    void AlphFade();
    void TextFade(float v);
    void SpriteFade(float v);
    void OnTextFadeComplete();
    void OnSpriteFadeComplete();

    static void Register(engine::Registry& r);
};
