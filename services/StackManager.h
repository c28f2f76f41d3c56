#pragma once
// The back-button page stack: pages push a CallMethod when they open and remove their own entry when
// they close; the back button calls the top entry (the last one) and leaves it there.
#include <vector>

#include "engine/Component.h"
#include "services/CallMethod.h"

namespace engine {
class Registry;
}

namespace services {

class StackManager : public engine::Behaviour {
public:
    std::vector<CallMethod> pages;

    // Starts with an empty stack and registers itself as the native bridge's page stack.
    void Awake() override;
    void OnDestroy() override;

    // Pushes the entry and answers the identity it was given.
    int Push(CallMethod entry);
    // A parameterless entry that calls onBack.
    int Push(std::function<void()> onBack);
    bool IsTop(int id) const { return id != 0 && !pages.empty() && pages.back().id == id; }
    // Removes that entry only, wherever it is; false when it is not on the stack.
    bool Remove(int id);
    const CallMethod* Top() const { return pages.empty() ? nullptr : &pages.back(); }

    // The page stack of the live native bridge; null without a bridge or before the stack registered.
    static StackManager* OfBridge();

    static void Register(engine::Registry& r);

private:
    int nextId_ = 0;
};

}  // namespace services
