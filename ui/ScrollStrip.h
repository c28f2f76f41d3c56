#pragma once
// A row of elements wider than the screen that follows its scrollbar: at value 0 the row sits where
// the document put it, at 1 it has moved `span` canvas units left, so its far end is in view. A person
// drags or taps the bar; the row follows in the same frame's late update.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Refs.h"
#include "engine/ui/Scrollbar.h"

namespace engine {
class Registry;
}

class ScrollStrip : public engine::Behaviour {
public:
    engine::Ref<engine::Scrollbar> scrollbar;
    float span = 0;  // canvas units between the row at value 0 and at value 1

    void Awake() override;
    void LateUpdate() override;

    static void Register(engine::Registry& r);

private:
    engine::Vector2 home_;
    bool homeKnown_ = false;
};
