/*
 * Hands the bindings set in the scene to the engine's runner on each enable.
 */
#include "gameplay/OnEnableCalls.h"

#include "engine/Registry.h"

void OnEnableCalls::OnEnable() {
    engine::RunBindings(onEnable, *this, "onEnable");
}

void OnEnableCalls::Register(engine::Registry& r) {
    r.Class<OnEnableCalls>("OnEnableCalls").Field("onEnable", &OnEnableCalls::onEnable);
}
