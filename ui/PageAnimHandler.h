#pragma once
// A page's entry and exit animation: every TweenHandler under the page (the page itself included),
// found among the active elements when the page first wakes.
#include <vector>

#include "engine/Component.h"
#include "engine/Refs.h"
#include "ui/TweenHandler.h"

class PageAnimHandler : public engine::Behaviour {
public:
    std::vector<engine::Ref<TweenHandler>> Tween_Objs;

    void Awake() override;
    void Call_TweenIn();
    void Call_TweenOut();

    static void Register(engine::Registry& r);
};
