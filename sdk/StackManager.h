#pragma once
// The back-button page stack: pages push a CallMethod when they open and remove it when they close;
// the back button calls the top entry (the last one).
#include <vector>

#include "engine/Component.h"
#include "sdk/CallMethod.h"

namespace engine {
class Registry;
}

namespace sdk {

class StackManager : public engine::Behaviour {
public:
    std::vector<CallMethod> pages;

    // Starts with an empty stack and registers itself as the native bridge's page stack. The bridge
    // ("VelmoraLibHandler_Velmora") reads its page stack through its own field once it exists; until
    // then there is nobody to register with.
    void Awake() override;
    static void Register(engine::Registry& r);
};

}  // namespace sdk
