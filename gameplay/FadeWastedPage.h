#pragma once
// The fade-in of the overlay page shown when a level fails: each time the page is switched on, its
// background, frame and text start their fades from nearly opaque.
#include "engine/Component.h"
#include "engine/Refs.h"
#include "ui/AlphaFadeScript.h"

namespace engine {
class Registry;
}

class FadeWastedPage : public engine::Behaviour {
public:
    engine::Ref<AlphaFadeScript> Bg;
    engine::Ref<AlphaFadeScript> Frame;
    engine::Ref<AlphaFadeScript> MyText;

    void OnEnable() override;
    static void Register(engine::Registry& r);
};
