#pragma once
// Plays one page's entry animation when it starts.
#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
}

class MenuPage : public engine::Behaviour {
public:
    engine::ObjectRef Settings_UI;  // the page; it carries a PageAnimHandler

    void Start() override;
    static void Register(engine::Registry& r);
};
